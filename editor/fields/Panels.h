#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"
#include "model/Parameters.h"

// What the small editors of the phase table hold, and what they store.

// The conditional execution panel of phases 2 to 5.
enum class ConditionMode { off, ah, phaseRuns };

struct TConditionPanel {
  ConditionMode mode = ConditionMode::off;
  std::string ahText;  // the Ah edit box
  int runsEntry = -1;  // entry 0..19 of the "Phase1 x" list (-1: none)
};

inline constexpr int kLowestAhCondition = 21;

TConditionPanel ConditionPanelFromCode(int code, double ampsPerCount, const TNumberFormat& format);
// The condition code that "OK" stores.
std::uint8_t ConditionCodeFromPanel(const TConditionPanel& panel, double ampsPerCount,
                                    const TNumberFormat& format);

// The options panel: the LED mode and four yes/no bits.
enum class LedChoice { none, off, on, blinkSlow, blinkFast };

struct TOptionsPanel {
  LedChoice led = LedChoice::none;
  bool measureAh = false;
  bool temperatureCompensation = false;
  bool loadTimeLimit = false;
  bool fanControl = false;
};

TOptionsPanel OptionsPanelFromFlags(std::uint8_t flags);
// The whole flags byte that "OK" stores (bit 7 is restored before a write).
std::uint8_t FlagsFromOptionsPanel(const TOptionsPanel& panel);

// The phase count as typed into its control: a whole number limited to 1..5;
// no value for a text that is not a whole number.
std::optional<int> PhaseCountFromText(std::string_view text);
// The number of phases in use. It is no page byte: the reference copy follows
// it, and the set is marked modified when the count changes.
void SetPhaseCount(TParameters& image, int count);
