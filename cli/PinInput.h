#pragma once

#include <optional>
#include <string>

// The PIN of "--pin -": typed twice on the terminal without being shown, or the
// first line of standard input when that is no terminal. Nothing, with the
// reason in `error`, when no PIN came.
std::optional<std::string> ReadPinFromInput(std::string& error);
