#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"

// The switch condition list, in the order the person sees it, with the code
// each entry stores.
inline constexpr std::array<const char*, 6> kSwitchListTexts = {
    "no switch", "Ub >= Umax", "Ib < Imin", "Time or Ub>=Umax", "Time or Ib<Imin", "time out"};
inline constexpr std::array<std::uint8_t, 6> kSwitchListCodes = {8, 1, 2, 17, 18, 4};

// Whether a code is one of the list's switch conditions.
bool IsSwitchCondition(int code);
// The text of a switch condition code, "??" for a code the list does not hold.
std::string SwitchConditionText(int code);
// The code of a switch condition text as the list shows it.
std::optional<std::uint8_t> SwitchConditionCode(std::string_view text);

// "%2dx Phase1" of a count of first-phase runs.
std::string PhaseRunsText(int runs);

// The amount of charge of an Ah condition code, as the cell and panel show it.
std::string ConditionAhText(int code, double ampsPerCount, const TNumberFormat& format);
