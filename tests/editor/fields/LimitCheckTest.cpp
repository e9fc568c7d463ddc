/*
 * Checks LimitToChargerType, which clamps stored page values to the limits of the image's charger
 * type and caps each phase's maximum current so that its power stays within the type's maximum.
 * Its result's limited flag says whether any byte changed. LimitedMessage turns a result into the
 * text shown to the person, one line per changed value with its old and new value. Each case
 * builds a valid image, writes bytes straight into the page, builds a TFieldEditor on it and runs
 * the check. A page marked invalid must be left as it is.
 */
#include <gtest/gtest.h>

#include "editor/fields/LimitCheck.h"
#include "support/ImageFixture.h"

namespace {

TEST(LimitCheck, PowerOfEachPhaseIsLimitedToTheTypeMaximum) {
  const struct {
    int voltageCode;  // 200 = 30.0 V, 195 = 29.5 V on type 1
    int currentCode;
    int expectedCurrent;
    bool message;
  } cases[] = {
      {200, 170, 167, true},   // 510 W: 500 / 30 = 16.67 A
      {195, 170, 169, true},   // 501.5 W: 500 / 29.5 = 16.95 A
      {200, 166, 166, false},  // 498 W
  };
  // The current codes are 0.1 A each on type 1, so code 170 is 17.0 A. At 30.0 V that gives 510 W,
  // which is over 500 W, so the current drops to 16.67 A, stored as 167. The expected codes match
  // rounding to the nearest 0.1 A.
  for (const auto& c : cases) {
    TParameters image = ValidImage(1, 2);
    image.page[PageOffset::phaseMaxVoltage + 1] = static_cast<std::uint8_t>(c.voltageCode);
    image.page[PageOffset::phaseMaxCurrent + 1] = static_cast<std::uint8_t>(c.currentCode);
    TFieldEditor fields(image, TNumberFormat{});
    // limited is true only when a byte changed; the 498 W case is left alone.
    EXPECT_EQ(LimitToChargerType(fields).limited, c.message) << c.voltageCode;
    EXPECT_EQ(image.page[PageOffset::phaseMaxCurrent + 1], c.expectedCurrent) << c.voltageCode;
  }
}

TEST(LimitCheck, ClampsEveryValueToTheTypeAndReportsOnlyAChange) {
  TParameters image = ValidImage(1, 2);
  TFieldEditor fields(image, TNumberFormat{});
  // A freshly made valid image needs no clamping.
  EXPECT_FALSE(LimitToChargerType(fields).limited);

  auto& page = image.page;
  page[PageOffset::phaseMaxCurrent] = 200;      // above maxCurrentCode 170
  page[PageOffset::restartVoltage] = 20;        // below 60
  page[PageOffset::maxVoltage] = 250;           // above 235
  page[PageOffset::minStartVoltage] = 0;        // 10 V, below 16 V
  page[PageOffset::dischargeFrom] = 200;        // above 140
  page[PageOffset::phaseMinCurrent + 4] = 250;  // beyond the phase count: left alone
  // Phase index 4 is beyond the two phases in use. Its minimum current is not clamped, but its
  // power is still checked: 33.0 V times 17.0 A is 561 W.
  page[PageOffset::phaseMaxCurrent + 4] = 170;  // but its power is limited (33 V x 17 A)
  page[PageOffset::phaseMaxVoltage + 4] = 230;
  const TLimitResult result = LimitToChargerType(fields);
  EXPECT_TRUE(result.limited);
  // The person learns each value as it was stored and as it is now.
  EXPECT_EQ(LimitedMessage(result).text,
            "Parameters have been limited to max./min. values allowed for this charger\n\n"
            "Aut. restart charging or Ub < [V]: 12.00 -> 16.00\n"
            "Min. start volt. [V]: 10.00 -> 16.00\n"
            "Max. voltage [V]: 35.00 (outside the limits) -> 33.50\n"
            "Discharg. table from [V]: 30.00 (outside the limits) -> 24.00\n"
            "Phase 1 Max. charg. current [A]: 20.00 -> 17.00");
  EXPECT_EQ(page[PageOffset::phaseMaxCurrent], 170);
  EXPECT_EQ(page[PageOffset::restartVoltage], 60);
  EXPECT_EQ(page[PageOffset::maxVoltage], 235);
  EXPECT_EQ(page[PageOffset::minStartVoltage], 60);
  EXPECT_EQ(page[PageOffset::dischargeFrom], 140);
  EXPECT_EQ(page[PageOffset::phaseMinCurrent + 4], 250);
  EXPECT_EQ(page[PageOffset::phaseMaxCurrent + 4], 152);  // 500 / 33 = 15.15 A
  // A second run finds nothing left to change.
  EXPECT_FALSE(LimitToChargerType(fields).limited);
}

TEST(LimitCheck, ChangeOfTypeReclampsAndAnInvalidPageIsLeftAlone) {
  TParameters image = ValidImage(1, 3);
  image.page[PageOffset::phaseMaxCurrent] = 170;
  // The type byte is zero-based, and the named edit "chargerType=15" stores this same 14.
  image.page[PageOffset::chargerType] = 14;  // 12-V type: 8 A, 112 W
  // The byte write alone leaves typeRecord on the old type. The new type's limits apply only once
  // SelectTypeRecord has run.
  image.SelectTypeRecord();
  TFieldEditor fields(image, TNumberFormat{});
  // valid is cleared after the editor is built, and the check reads it at call time.
  image.valid = 0;
  const TPage before = image.page;
  EXPECT_FALSE(LimitToChargerType(fields).limited);
  EXPECT_EQ(image.page, before);
  image.valid = 1;
  EXPECT_TRUE(LimitToChargerType(fields).limited);
  // On this type code 170 reads 8.50 A and code 160 reads 8.00 A, which is the type's 8 A maximum.
  EXPECT_EQ(image.page[PageOffset::phaseMaxCurrent], 160);
}

}  // namespace
