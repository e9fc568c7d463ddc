/*
 * Converts between a phase's page bytes and the small editors of the phase table: the condition
 * panel, the options panel and the phase count. Each FromCode or FromFlags function reads a byte
 * into a panel. Each FromPanel function builds the byte that the panel's "OK" stores. Ah amounts
 * scale with the charger type's amps per count, which the caller passes in.
 */
#include "editor/fields/Panels.h"

#include <algorithm>
#include <cmath>

#include "editor/fields/PhaseTexts.h"
#include "model/PageLayout.h"

namespace {
constexpr int kPhaseRunsMax = 20;
}

// Code 0 is off, codes 1 to 20 are phase-1 run counts shown as list entries 0 to 19, and higher
// codes are Ah amounts. Example: code 5 gives entry 4.
TConditionPanel ConditionPanelFromCode(int code, double ampsPerCount, const TNumberFormat& format) {
  TConditionPanel panel;
  if (code > kPhaseRunsMax) {
    panel.mode = ConditionMode::ah;
    panel.ahText = ConditionAhText(code, ampsPerCount, format);
  } else if (code > 0) {
    panel.mode = ConditionMode::phaseRuns;
    panel.runsEntry = code - 1;
  }
  return panel;
}

std::uint8_t ConditionCodeFromPanel(const TConditionPanel& panel, double ampsPerCount,
                                    const TNumberFormat& format) {
  switch (panel.mode) {
    case ConditionMode::off: return 0;
    case ConditionMode::phaseRuns:
      return static_cast<std::uint8_t>(std::clamp(panel.runsEntry, 0, kPhaseRunsMax - 1) + 1);
    case ConditionMode::ah: {
      const auto ah = format.ReadNumber(panel.ahText);
      // An unreadable amount stores 0, which is off.
      if (!ah) return 0;
      const double unit = kAhPerCountUnit * ampsPerCount;
      // Rounded half up; an amount beyond the byte stores the largest code.
      const double code = std::trunc((*ah + unit / 2) / unit);
      // The lower bound keeps an Ah amount off codes 1 to 20, which mean phase runs.
      return static_cast<std::uint8_t>(std::clamp(code, double{kLowestAhCondition}, 255.0));
    }
  }
  return 0;
}

TOptionsPanel OptionsPanelFromFlags(std::uint8_t flags) {
  TOptionsPanel panel;
  // The LED mode is one value inside ledMask, not separate bits. 0 means fast blinking, and any
  // other unlisted value gives none.
  switch (flags & PhaseFlag::ledMask) {
    case 1: panel.led = LedChoice::off; break;
    case 4: panel.led = LedChoice::on; break;
    case 2: panel.led = LedChoice::blinkSlow; break;
    case 0: panel.led = LedChoice::blinkFast; break;
    default: panel.led = LedChoice::none; break;
  }
  panel.measureAh = flags & PhaseFlag::measureAh;
  panel.temperatureCompensation = flags & PhaseFlag::tempCompensation;
  panel.loadTimeLimit = flags & PhaseFlag::loadTimeLimit;
  panel.fanControl = flags & PhaseFlag::fanControl;
  return panel;
}

std::uint8_t FlagsFromOptionsPanel(const TOptionsPanel& panel) {
  int flags = 0;
  switch (panel.led) {
    case LedChoice::off: flags = 1; break;
    case LedChoice::on: flags = 4; break;
    case LedChoice::blinkSlow: flags = 2; break;
    case LedChoice::blinkFast:
    // none stores the same 0 as fast blinking, so reading it back gives blinkFast.
    case LedChoice::none: flags = 0; break;
  }
  if (panel.measureAh) flags |= PhaseFlag::measureAh;
  if (panel.temperatureCompensation) flags |= PhaseFlag::tempCompensation;
  if (panel.loadTimeLimit) flags |= PhaseFlag::loadTimeLimit;
  if (panel.fanControl) flags |= PhaseFlag::fanControl;
  return static_cast<std::uint8_t>(flags);
}

std::optional<int> PhaseCountFromText(std::string_view text) {
  const auto n = ReadWholeNumber(text);
  if (!n) return std::nullopt;
  // Whole numbers out of range are clamped: 0 gives 1, and a number above kPhaseMax gives
  // kPhaseMax.
  return std::clamp(*n, 1, kPhaseMax);
}

void SetPhaseCount(TParameters& image, int count) {
  const bool changed = count != image.phaseCount;
  image.phaseCount = count;
  // The reference copy is synced even when the count is unchanged; only a real change marks the
  // set modified.
  image.SyncReference();
  if (changed) image.modified = true;
}
