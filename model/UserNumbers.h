#pragma once

#include <string_view>

// The user number of the factory's own installations: the parameter pages are
// open and writing is allowed without a PIN.
inline constexpr std::string_view kFactoryUserNumber = "189";

// What the user number reads as when its configuration line is damaged.
inline constexpr std::string_view kDamagedUserNumber = "0";
