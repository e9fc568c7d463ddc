/*
 * Tests the conversions between a phase's stored bytes and the panels that edit them. A condition
 * code maps to and from a panel that is off, a number of phase-1 runs, or an amount in Ah scaled
 * by the type's ampsPerCount. Option flags map to and from an options panel, and switch condition
 * names and typed phase counts map to codes. The 256-code round trips use two types with different
 * scales, so that what a panel shows is proven to read back to the same code.
 */
#include <gtest/gtest.h>

#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "model/ChargerTypes.h"

namespace {

// Point decimal and comma grouping, so "1,000" reads as one thousand.
const TNumberFormat kEnglish{".", ","};
const double kIc1 = CHARGER_TYPES[1].ampsPerCount;    // 21 codes = 74 Ah
const double kIc19 = CHARGER_TYPES[19].ampsPerCount;  // 21 codes = 462 Ah

TEST(Panels, ConditionPanelStoresTheChosenCode) {
  const struct {
    ConditionMode mode;
    const char* ahText;
    int entry;
    double ic;
    int code;
  } cases[] = {
      {ConditionMode::off, "", -1, kIc1, 0},        {ConditionMode::phaseRuns, "", 6, kIc1, 7},
      {ConditionMode::phaseRuns, "", 19, kIc1, 20}, {ConditionMode::ah, "0", -1, kIc1, 21},
      {ConditionMode::ah, "100", -1, kIc1, 28},  // 100 / 3.533 = 28.3
      {ConditionMode::ah, "abc", -1, kIc1, 0},      {ConditionMode::ah, "-5", -1, kIc1, 21},
      {ConditionMode::ah, "1e9", -1, kIc1, 255},  // beyond the byte: the largest code
      {ConditionMode::ah, "5,607", -1, kIc19, 255}, {ConditionMode::ah, "1,000", -1, kIc19, 45},
  };
  // Code 0 is off. Runs entries are zero-based, so entry 6 stores code 7 and entry 19 stores code
  // 20. Ah amounts start at code 21, so 0 Ah and the negative "-5" both give 21. A text that is
  // not a number gives 0, and an amount past the byte gives 255.
  for (const auto& c : cases) {
    const TConditionPanel panel{c.mode, c.ahText, c.entry};
    EXPECT_EQ(ConditionCodeFromPanel(panel, c.ic, kEnglish), c.code) << c.ahText << " " << c.entry;
  }
}

TEST(Panels, ConditionPanelReadsBackWhatItShows) {
  for (double ic : {kIc1, kIc19})
    for (int code = 0; code <= 255; ++code) {
      const auto panel = ConditionPanelFromCode(code, ic, kEnglish);
      EXPECT_EQ(ConditionCodeFromPanel(panel, ic, kEnglish), code) << code;
    }
  const auto runs = ConditionPanelFromCode(7, kIc1, kEnglish);
  EXPECT_EQ(runs.mode, ConditionMode::phaseRuns);
  EXPECT_EQ(runs.runsEntry, 6);
  EXPECT_EQ(PhaseRunsText(7), " 7x Phase1");
  // The text "5,607" shown for code 255 is the one that the cases above read back to 255.
  EXPECT_EQ(ConditionPanelFromCode(255, kIc19, kEnglish).ahText, "5,607");
}

TEST(Panels, OptionsPanelRoundTripsTheFlags) {
  const struct {
    std::uint8_t flags;
    LedChoice led;
  } cases[] = {{0x01, LedChoice::off},       {0x04, LedChoice::on}, {0x02, LedChoice::blinkSlow},
               {0x00, LedChoice::blinkFast}, {0x7C, LedChoice::on}, {0x58, LedChoice::blinkFast}};
  // 0x7C and 0x58 show that the other option bits survive a round trip alongside the LED choice.
  for (const auto& c : cases) {
    const auto panel = OptionsPanelFromFlags(c.flags);
    EXPECT_EQ(panel.led, c.led);
    EXPECT_EQ(FlagsFromOptionsPanel(panel), c.flags);
  }
  // An LED code without a name selects nothing and stores "Blink fast"; bit 7 is not kept.
  EXPECT_EQ(OptionsPanelFromFlags(0x83).led, LedChoice::none);
  // From 0xC3, bit 7 and the unnamed LED code are dropped, and only bit 6 remains.
  EXPECT_EQ(FlagsFromOptionsPanel(OptionsPanelFromFlags(0xC3)), 0x40);
}

TEST(Panels, SwitchListAndPhaseCount) {
  EXPECT_EQ(SwitchConditionCode("Time or Ib<Imin"), 18);
  EXPECT_EQ(SwitchConditionCode("no switch"), 8);
  // Names match exactly, including case.
  EXPECT_EQ(SwitchConditionCode("No Switch"), std::nullopt);
  // Counts are held within 1 to 5. An empty text or one that is not a number gives no count.
  const std::pair<const char*, std::optional<int>> counts[] = {
      {"3", 3}, {"0", 1}, {"-2", 1}, {"6", 5}, {"99", 5}, {"x", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, count] : counts) EXPECT_EQ(PhaseCountFromText(text), count) << text;
}

}  // namespace
