#pragma once

#include <string>

// Creates or truncates the report file at `path` and writes `text` to it byte
// for byte. 0 on success; -1 when the file cannot be created, written or closed.
int WriteReportFile(const std::string& path, const std::string& text);
