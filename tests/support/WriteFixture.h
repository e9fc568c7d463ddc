#pragma once

#include "support/ImageFixture.h"

// A set to write to a charger of type 1, with values of its own: another
// serial number and other counters than any charger's, which a write must
// never carry over.
inline TParameters SetToWrite() {
  TParameters set = ValidImage(1, 2);
  set.page[PageOffset::phaseMaxVoltage] = 188;
  set.page[PageOffset::restartDays] = 9;
  set.page[PageOffset::batteryType] = 3;
  set.page[254] = 0x77;
  set.page[255] = 0x77;
  for (int i = 82; i <= 240; ++i) set.page[i] = 0xEE;
  set.UpdateChecks();
  return set;
}

// What a charger whose page was `before` holds after a successful write of
// `set`: the set's parameters with the values derived for the charger's own
// calibration and fresh check bytes, the power limit only for newer firmware,
// the count of first phases 0 and `userNumber` as the last writer; everything
// else (calibration, counters, type, serial number) as it was.
inline TPage IntendedPage(const TParameters& set, const TPage& before, int versionCode,
                          int userNumber) {
  TParameters expected = set;
  expected.versionCode = static_cast<std::uint8_t>(versionCode);
  for (int i = PageOffset::KiRaw; i <= PageOffset::calibrationCheck; ++i)
    expected.page[i] = before[i];
  expected.CheckCalibration();
  expected.DeriveChargerValues();
  expected.UpdateChecks();
  TPage intended = before;
  for (int i = 0; i < 72; ++i) intended[i] = expected.page[i];
  if (versionCode > 5)
    for (int i : {PageOffset::maxPowerHigh, PageOffset::maxPowerLow, PageOffset::maxPowerCheck})
      intended[i] = expected.page[i];
  for (int i : {PageOffset::restartDays, PageOffset::restartVoltageCounts, PageOffset::batteryType})
    intended[i] = expected.page[i];
  intended[PageOffset::firstPhaseCount] = 0;
  intended[PageOffset::modifiedBy] = static_cast<std::uint8_t>(userNumber & 0xFF);
  return intended;
}
