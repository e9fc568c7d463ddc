/*
 * Converts switch condition codes to and from the texts of their list by matching positions in the
 * two parallel arrays. It also formats run counts and Ah conditions for display.
 */
#include "editor/fields/PhaseTexts.h"

#include <algorithm>
#include <cstdio>

#include "model/PageLayout.h"

bool IsSwitchCondition(int code) {
  return std::find(kSwitchListCodes.begin(), kSwitchListCodes.end(), code) !=
         kSwitchListCodes.end();
}

std::string SwitchConditionText(int code) {
  for (size_t i = 0; i < kSwitchListCodes.size(); ++i)
    if (kSwitchListCodes[i] == code) return kSwitchListTexts[i];
  return "??";
}

std::optional<std::uint8_t> SwitchConditionCode(std::string_view text) {
  for (size_t i = 0; i < kSwitchListTexts.size(); ++i)
    if (text == kSwitchListTexts[i]) return kSwitchListCodes[i];
  return std::nullopt;
}

std::string PhaseRunsText(int runs) {
  char buf[32];
  // The count is padded to two places, so 3 gives " 3x Phase1".
  std::snprintf(buf, sizeof buf, "%2dx Phase1", runs);
  return buf;
}

std::string ConditionAhText(int code, double ampsPerCount, const TNumberFormat& format) {
  return format.Num(code * kAhPerCountUnit * ampsPerCount, 5, 0);
}
