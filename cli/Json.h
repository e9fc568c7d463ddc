#pragma once

#include <string>

// A JSON string literal of a UTF-8 text.
std::string JsonString(const std::string& text);
