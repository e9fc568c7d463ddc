#pragma once

#include <string>

// printf into a string. For whole numbers and texts only: "%f" would take its
// decimal point from the process locale (PrintfFixed does that part).
std::string PrintfText(const char* format, ...) __attribute__((format(printf, 1, 2)));
