#pragma once

#include <string>

// What --version prints: "batlink-cli 1.0 (Qt 6.4.2)", the project's version
// and the version of the Qt library the program runs with.
std::string VersionLine(const std::string& program);

// "Qt 6.4.2": the Qt library the program runs with.
std::string QtVersionText();
