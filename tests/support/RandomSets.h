#pragma once

#include <random>

#include "editor/fields/PhaseTexts.h"
#include "support/FieldRanges.h"
#include "support/ImageFixture.h"

// A random parameter set of charger type `type` with every value inside the
// type's limits and every phase within its maximum power, so that the limit
// check has nothing to change.
inline TParameters RandomValidSet(std::mt19937& random, int type) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  TParameters image = ValidImage(type, pick(1, kPhaseMax));
  const TChargerType& t = *image.typeRecord;
  auto& page = image.page;
  for (const TFieldRange& r : FieldRanges()) {
    const TRange range = r.range(t, type);
    for (int phase = 0; phase < (r.field >= kFirstCellField ? kPhaseMax : 1); ++phase)
      StoreCode(image, InPhase(r.field, phase),
                range.low + range.step * pick(0, (range.high - range.low) / range.step));
  }
  constexpr std::uint8_t kLeds[] = {0, 1, 2, 4};
  for (int k = 0; k < kPhaseMax; ++k) {
    page[PhaseOffset(k, PhaseByte::switchCondition)] =
        kSwitchListCodes[static_cast<size_t>(pick(0, kSwitchListCodes.size() - 1))];
    page[PhaseOffset(k, PhaseByte::flags)] =
        static_cast<std::uint8_t>(kLeds[pick(0, 3)] | (pick(0, 15) << 3));
    page[PhaseOffset(k, PhaseByte::condition)] = static_cast<std::uint8_t>(pick(0, 255));
    page[PhaseOffset(k, PhaseByte::minCurrentCounts)] = static_cast<std::uint8_t>(pick(0, 255));
    // Voltage × current within the type's power, as the page shows them.
    const double volts = (page[PageOffset::phaseMaxVoltage + k] + t.voltageOffset) *
                         static_cast<double>(t.voltageStep);
    auto& current = page[PageOffset::phaseMaxCurrent + k];
    while (current > t.minCurrentCode && volts * current * t.currentStep > t.maxPowerWatts * 0.999)
      --current;
  }
  page[PhaseOffset(0, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
  image.UpdateChecks();
  return image;
}
