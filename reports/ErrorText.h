#pragma once

#include <string>

// The charger counts 14 kinds of error, numbered 1 to 14.
inline constexpr int kErrorKinds = 14;

// What error `number` means; empty for a number the charger does not use.
std::string ErrorText(int number);
