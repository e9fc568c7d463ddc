/*
 * Tests TFieldEditor over a valid image of a chosen charger type, calling ParseField, RenderField
 * and the step methods by field number and then reading the page bytes they change. Each table
 * case sets one byte, applies one call, and checks the byte stored and the text shown, so typed
 * values, steps, list texts and the power check are pinned to exact codes. Fields below 11 are
 * general settings; from 11 on they form the phase grid, five phases to a row, so adding one to a
 * phase 1 field gives phase 2's cell. CellField, FIELDS and NormalizeShownField are checked
 * alongside.
 */
#include <gtest/gtest.h>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"
#include "editor/fields/ShownSet.h"
#include "support/ImageFixture.h"

namespace {

// Point as decimal sign and comma as thousands sign, as the rendering of 5,607 Ah shows.
const TNumberFormat kEnglish{".", ","};

// A field editor over a valid image of the given charger type.
struct Editor {
  // The image is built before the field editor by member order, and the editor reads that same
  // image afterwards, so tests change e.image.page and see the effect through e.fields.
  explicit Editor(int type = 1, int phases = 3)
      : image(ValidImage(type, phases)), fields(image, kEnglish) {}
  TParameters image;
  TFieldEditor fields;
};

// Phase 1 cells lie five fields apart, one per grid row: voltage, min current, max current, time,
// switch and options; kPhase2Condition is phase 2's cell in the condition row.
constexpr int kPhase1Voltage = 11, kPhase1MinCurrent = 16, kPhase1MaxCurrent = 21;
constexpr int kPhase1Time = 26, kPhase1Switch = 31, kPhase2Condition = 37, kPhase1Options = 41;

struct ParseCase {
  const char* what;
  int type;
  int field;
  int offset;         // byte to prepare and to check
  int before;         // its value before the edit
  const char* text;   // typed
  int stored;         // the byte afterwards
  const char* shown;  // RenderField afterwards
};

// For type 1 a phase voltage code of 100 shows 20.00 and 230 shows 33.00, one code per 0.10 V, so
// 28.8 becomes 188 and 99 and 5 are pulled to the ends, while text that is no number leaves 180 as
// it was. Some bytes hold an offset: battery type 1 to 16 is kept as 0 to 15, and on type 18 the
// byte holds options where 200 is kept as 199 and 0 as 255.
TEST(FieldEditor, TypedValuesAreStoredAsTheNearestAllowedCode) {
  const ParseCase cases[] = {
      {"phase voltage", 1, kPhase1Voltage, 55, 180, "28.8", 188, "28.80"},
      {"phase voltage above the type", 1, kPhase1Voltage, 55, 180, "99", 230, "33.00"},
      {"phase voltage below the type", 1, kPhase1Voltage, 55, 180, "5", 100, "20.00"},
      {"phase voltage not a number", 1, kPhase1Voltage, 55, 180, "x", 180, "28.00"},
      {"min current", 1, kPhase1MinCurrent, 60, 10, "1.26", 13, "1.30"},
      {"max current above the type", 1, kPhase1MaxCurrent, 65, 40, "25", 170, "17.00"},
      {"max current negative", 1, kPhase1MaxCurrent, 65, 40, "-5", 3, "0.30"},
      {"current of a 3-decimal type", 5, kPhase1MaxCurrent, 65, 40, "6", 90, "6.000"},
      {"restart days", 1, 1, 242, 0, "300", 255, "255"},
      {"restart days not whole", 1, 1, 242, 7, "1.5", 7, "7"},
      {"restart voltage", 1, 2, 52, 150, "10", 60, "16.00"},
      {"restart voltage high", 1, 2, 52, 150, "40", 230, "33.00"},
      {"min start 10 V on a 24-V type", 1, 3, 54, 80, "10", 60, "16.00"},
      {"min start 30 V on a 24-V type", 1, 3, 54, 80, "30", 130, "23.00"},
      {"min start -50 on type 4", 4, 3, 54, 80, "0", 206, "10.00"},
      {"drop compensation", 1, 4, 53, 10, "1.2", 120, "1.20"},
      {"drop compensation too high", 1, 4, 53, 10, "9", 120, "1.20"},
      {"battery type 0", 1, 5, 251, 3, "0", 0, "1"},
      {"battery type 40", 1, 5, 251, 3, "40", 15, "16"},
      {"battery type negative", 1, 5, 251, 3, "-5", 0, "1"},
      {"options 0 on type 18", 18, 5, 251, 3, "0", 255, "0"},
      {"options 200 on type 18", 18, 5, 251, 3, "200", 199, "200"},
      {"options 999 on type 18", 18, 5, 251, 3, "999", 254, "255"},
      {"options negative on type 18", 18, 5, 251, 3, "-5", 255, "0"},
      {"temperature compensation", 1, 6, 10, 0, "2.7", 10, "2.7"},
      {"max voltage", 1, 7, 70, 200, "50", 235, "33.50"},
      {"max voltage low", 1, 7, 70, 200, "1", 50, "15.00"},
      {"battery temperature -20", 1, 8, 0, 100, "-20", 97, " -21"},
      {"battery temperature -50", 1, 8, 0, 100, "-50", 91, " -32"},
      {"battery temperature 20", 1, 8, 0, 100, "20", 114, "  10"},
      {"battery temperature to 100", 1, 9, 1, 130, "100", 143, "  70"},
      {"battery temperature to 20", 1, 9, 1, 130, "20", 125, "  31"},
      {"discharge table", 1, 10, 71, 100, "5", 60, "16.00"},
      {"discharge table on type 11", 11, 10, 71, 100, "5", 0, "25.00"},
      {"discharge table high", 1, 10, 71, 100, "40", 140, "24.00"},
  };
  for (const auto& c : cases) {
    Editor e(c.type);
    // Set before parsing because the cases that reject the text expect this byte unchanged.
    e.image.page[c.offset] = static_cast<std::uint8_t>(c.before);
    e.fields.ParseField(c.field, c.text);
    EXPECT_EQ(e.image.page[c.offset], c.stored) << c.what;
    EXPECT_EQ(e.fields.RenderField(c.field), c.shown) << c.what;
  }
}

// What ParseField answers is what the field shows afterwards, so that the
// entry notice needs no second reading of the page.
TEST(FieldEditor, ParseFieldSaysWhatBecameOfTheText) {
  using Outcome = TFieldEntry::Outcome;
  const struct {
    int field;
    const char* text;
    Outcome outcome;
    double typed;
    const char* kept;
  } cases[] = {
      {kPhase1Voltage, "28.8", Outcome::taken, 28.8, "28.80"},
      {kPhase1Voltage, " 28.80 ", Outcome::taken, 28.8, "28.80"},
      {kPhase1Voltage, "99", Outcome::clamped, 99, "33.00"},
      {kPhase1Voltage, "28.83", Outcome::clamped, 28.83, "28.80"},
      {kPhase1Voltage, "x", Outcome::notANumber, 0, "28.00"},
      {kPhase1Voltage, "", Outcome::notANumber, 0, "28.00"},
      {1, "300", Outcome::clamped, 300, "255"},
      {1, "1.5", Outcome::notANumber, 0, "0"},
      {kPhase1Time, "40:00", Outcome::clamped, 40 * 1800, "36:00"},
      {kPhase1Time, "90", Outcome::taken, 90 * 30, "1:30"},
      {kPhase1Time, "2:x", Outcome::notANumber, 0, "8:00"},
      {kPhase1Switch, "anything", Outcome::notTyped, 0, ""},
      {kPhase1Options, "1", Outcome::notTyped, 0, ""},
  };
  // A fresh editor per case, so no byte carries over between cases.
  for (const auto& c : cases) {
    Editor e;
    // Byte 55 is phase 1's voltage; 180 is why a rejected voltage keeps 28.00.
    e.image.page[55] = 180;
    // entry.kept is the text the field holds afterwards; switch and options cells take no text,
    // answer notTyped and keep an empty string.
    const TFieldEntry entry = e.fields.ParseField(c.field, c.text);
    EXPECT_EQ(entry.outcome, c.outcome) << c.field << " " << c.text;
    // typed is checked only when the text was read as a value; time texts count ticks, 1800 per
    // hour and 30 per minute, so "90" is 2700.
    if (c.outcome == Outcome::taken || c.outcome == Outcome::clamped) {
      EXPECT_DOUBLE_EQ(entry.typed, c.typed) << c.field << " " << c.text;
    }
    EXPECT_EQ(entry.kept, c.kept) << c.field << " " << c.text;
  }
}

// Time limits are 16-bit tick counts at 30 per minute, kept between 0:01 (30) and 36:00 (64800).
// Text that is no time at all stores the lowest value, while a half-read time such as "2:x" or
// ":30" leaves the default 8:00 (14400).
TEST(FieldEditor, TimeLimitTexts) {
  const struct {
    const char* text;
    unsigned ticks;  // 0: unchanged (8:00)
    const char* shown;
  } cases[] = {
      {"0:00", 30, " 0:01"},     {"40:00", 64800, "36:00"},   {"90", 2700, " 1:30"},
      {"2:30", 4500, " 2:30"},   {"abc", 30, " 0:01"},        {"2:x", 14400, " 8:00"},
      {":30", 14400, " 8:00"},   {"65537:00", 1800, " 1:00"},  // hours are 16-bit
      {"-1:00", 64800, "36:00"},
  };
  for (const auto& c : cases) {
    Editor e;
    e.fields.ParseField(kPhase1Time, c.text);
    EXPECT_EQ(e.image.U16(PhaseOffset(0, PhaseByte::timeLimit)), c.ticks) << c.text;
    EXPECT_EQ(e.fields.RenderField(kPhase1Time), c.shown) << c.text;
  }
  Editor e;
  e.fields.ParseField(kPhase1Time, "36:00");
  // Stepping up at the top leaves 36:00.
  e.fields.StepFieldUp(kPhase1Time);
  EXPECT_EQ(e.fields.RenderField(kPhase1Time), "36:00");
  // With phase 2's loadTimeLimit flag cleared its time cell shows dashes, and with switch
  // condition 8 it shows "---- " instead.
  e.image.page[PhaseOffset(1, PhaseByte::flags)] &= ~PhaseFlag::loadTimeLimit;
  EXPECT_EQ(e.fields.RenderField(kPhase1Time + 1), "--:--");
  e.image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;
  EXPECT_EQ(e.fields.RenderField(kPhase1Time + 1), "---- ");
}

// Steps move a code by one and stop at the field's limits; a byte already beyond the top stays on
// up but moves down by one. Condition 20 steps to 21 and back, crossing from run counts to
// ampere-hours.
TEST(FieldEditor, StepsStayWithinTheLimits) {
  const struct {
    const char* what;
    int type, field, offset, before;
    bool up;
    int after;
  } cases[] = {
      {"voltage up", 1, kPhase1Voltage, 55, 180, true, 181},
      {"voltage up at the top", 1, kPhase1Voltage, 55, 230, true, 230},
      {"current down at the bottom", 1, kPhase1MaxCurrent, 65, 3, false, 3},
      {"restart days down at 0", 1, 1, 242, 0, false, 0},
      {"restart voltage up beyond the top stays", 1, 2, 52, 240, true, 240},
      {"restart voltage down from beyond the top", 1, 2, 52, 240, false, 239},
      {"min start up at 23.00 V", 1, 3, 54, 130, true, 130},
      {"min start down at the bottom", 1, 3, 54, 60, false, 60},
      {"min start down on type 4 wraps below zero", 4, 3, 54, 0, false, 255},
      {"drop compensation up at 120", 1, 4, 53, 120, true, 120},
      {"battery type has no steps", 1, 5, 251, 3, true, 3},
      {"temp compensation down at 0", 1, 6, 10, 0, false, 0},
      {"max voltage up", 1, 7, 70, 235, true, 235},
      {"battery temperature up at 10", 1, 8, 0, 114, true, 114},
      {"battery temperature down is a minus sign", 1, 8, 0, 100, false, 100},
      {"battery temperature to down at 31", 1, 9, 1, 125, false, 125},
      {"discharge table down at the bottom", 1, 10, 71, 60, false, 60},
      {"condition up from 20 runs", 1, kPhase2Condition, 19, 20, true, 21},
      {"condition down from Ah 21", 1, kPhase2Condition, 19, 21, false, 20},
      {"condition down at 0", 1, kPhase2Condition, 19, 0, false, 0},
      {"condition up at 255", 1, kPhase2Condition, 19, 255, true, 255},
  };
  for (const auto& c : cases) {
    Editor e(c.type);
    e.image.page[c.offset] = static_cast<std::uint8_t>(c.before);
    // Battery type has no steps, so its case expects the byte unchanged after StepFieldUp.
    if (c.up)
      e.fields.StepFieldUp(c.field);
    else
      e.fields.StepFieldDown(c.field);
    EXPECT_EQ(e.image.page[c.offset], c.after) << c.what;
  }
}

// With switch condition 8 phase 1's min current cell edits minCurrentCounts as a temperature
// compensation in steps of 0.27 mV/°C: 9 shows 2.4 and 5.4 becomes 20. Text with the unit is no
// number and keeps 9, yet "abc" stores 0, and the current code itself stays 10.
TEST(FieldEditor, NoSwitchPhaseEditsItsTemperatureCompensation) {
  Editor e;
  auto& page = e.image.page;
  page[PhaseOffset(0, PhaseByte::switchCondition)] = 8;
  page[PhaseOffset(0, PhaseByte::minCurrentCounts)] = 9;
  EXPECT_EQ(e.fields.RenderField(kPhase1MinCurrent), "2.4 mV/\u00B0C");
  e.fields.ParseField(kPhase1MinCurrent, "2.5 mV/\u00B0C");
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::minCurrentCounts)], 9);
  e.fields.ParseField(kPhase1MinCurrent, "5.4");
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::minCurrentCounts)], 20);
  e.fields.ParseField(kPhase1MinCurrent, "abc");
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::minCurrentCounts)], 0);
  e.fields.StepFieldDown(kPhase1MinCurrent);
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::minCurrentCounts)], 0);
  EXPECT_EQ(page[PageOffset::phaseMinCurrent], 10);  // the current code stays
}

TEST(FieldEditor, ListAndPanelCellTexts) {
  Editor e;
  auto& page = e.image.page;
  const std::pair<int, const char*> switches[] = {
      {1, "Ub >= Umax"},        {2, "Ib < Imin"},        {4, "time out"}, {8, "no switch"},
      {17, "Time or Ub>=Umax"}, {18, "Time or Ib<Imin"}, {3, "??"}};
  for (const auto& [code, text] : switches) {
    page[PhaseOffset(0, PhaseByte::switchCondition)] = static_cast<std::uint8_t>(code);
    EXPECT_EQ(e.fields.RenderField(kPhase1Switch), text);
  }
  EXPECT_EQ(e.fields.RenderField(36), "----");
  const std::pair<int, const char*> conditions[] = {
      {0, "----"}, {7, " 7x Phase1"}, {20, "20x Phase1"}, {21, "74 Ah"}, {255, "901 Ah"}};
  for (const auto& [code, text] : conditions) {
    page[PhaseOffset(1, PhaseByte::condition)] = static_cast<std::uint8_t>(code);
    EXPECT_EQ(e.fields.RenderField(kPhase2Condition), text);
  }
  Editor big(19);
  big.image.page[PhaseOffset(1, PhaseByte::condition)] = 255;
  EXPECT_EQ(big.fields.RenderField(kPhase2Condition), "5,607 Ah");
}

// Phase 2's flags byte renders as five marks: the low three bits pick L (0 as ¤, 1 as 0, 2 as ×, 4
// as 1, else ?), and 0x08, 0x10, 0x40 and 0x20 set A, T, R and F.
TEST(FieldEditor, OptionsTextAndThePhase1LoadTimeLimit) {
  Editor e;
  auto& page = e.image.page;
  page[PhaseOffset(0, PhaseByte::flags)] = 0x00;
  const std::pair<int, const char*> cases[] = {{0x4C, "L1 A1 T0 R1 F0"},
                                               {0x00, "L\u00A4 A0 T0 R0 F0"},
                                               {0x31, "L0 A0 T1 R0 F1"},
                                               {0x02, "L\u00D7 A0 T0 R0 F0"},
                                               {0x83, "L? A0 T0 R0 F0"}};
  for (const auto& [flags, text] : cases) {
    page[PhaseOffset(1, PhaseByte::flags)] = static_cast<std::uint8_t>(flags);
    EXPECT_EQ(e.fields.RenderField(kPhase1Options + 1), text);
  }
  // Phase 1 shows R, which the page gets once an options cell is shown.
  EXPECT_EQ(e.fields.RenderField(kPhase1Options), "L\u00A4 A0 T0 R1 F0");
  // RenderField alone leaves phase 1's byte at 0x00; NormalizeShownField writes the 0x40 bit, here
  // called for phase 2's cell.
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::flags)], 0x00);
  NormalizeShownField(e.image, kPhase1Options + 1);
  EXPECT_EQ(page[PhaseOffset(0, PhaseByte::flags)], 0x40);
}

// Battery type byte 40 renders as 16, the highest, yet stays 40 until NormalizeShownField stores
// 15; on type 18 the byte holds options and 255 is kept as it is.
TEST(FieldEditor, BatteryTypeShowsALargeByteAsTheTypeKeepsIt) {
  Editor e(1);
  e.image.page[PageOffset::batteryType] = 40;
  EXPECT_EQ(e.fields.RenderField(5), "16");
  EXPECT_EQ(e.image.page[PageOffset::batteryType], 40);
  NormalizeShownField(e.image, 5);
  EXPECT_EQ(e.image.page[PageOffset::batteryType], 15);
  EXPECT_EQ(e.fields.RenderField(5), "16");
  Editor options(18);
  options.image.page[PageOffset::batteryType] = 255;
  EXPECT_EQ(options.fields.RenderField(5), "0");
  NormalizeShownField(options.image, 5);
  EXPECT_EQ(options.image.page[PageOffset::batteryType], 255);
}

// Bytes outside a field's table still render: max voltage 10 as 15.00, discharge 200 as 24.00,
// temperature byte 0 as -40 and phase voltage 0 as 20.00; field 0 shows the phase count of 3.
TEST(FieldEditor, GeneralFieldsRenderClampedAndOutOfTableBytesSafely) {
  Editor e;
  auto& page = e.image.page;
  page[PageOffset::maxVoltage] = 10;
  EXPECT_EQ(e.fields.RenderField(7), "15.00");
  page[PageOffset::dischargeFrom] = 200;
  EXPECT_EQ(e.fields.RenderField(10), "24.00");
  page[PageOffset::battTempMin] = 0;
  EXPECT_EQ(e.fields.RenderField(8), " -40");
  page[PageOffset::phaseMaxVoltage] = 0;
  EXPECT_EQ(e.fields.RenderField(kPhase1Voltage), "20.00");
  EXPECT_EQ(e.fields.RenderField(0), "3");
  Editor german(1);
  // A second editor over the same image with comma as decimal sign reads "28,8" as 28.80, code
  // 188.
  TFieldEditor fields(german.image, TNumberFormat{",", "."});
  fields.ParseField(kPhase1Voltage, "28,8");
  EXPECT_EQ(fields.RenderField(kPhase1Voltage), "28,80");
  fields.ParseField(kPhase1Voltage, "28.8");  // not a number in this locale
  EXPECT_EQ(german.image.page[PageOffset::phaseMaxVoltage], 188);
}

// CheckPhasePower compares max voltage times max current with the type's power limit, 500 W for
// type 1, and lowers the current code until it fits. 29.5 V by 17.0 A is 501.5 W, so the current
// drops to 169 (498.55 W) and is reported only when the last key was plus; 31.0 V gives 527 W,
// drops it to 161 and is always reported.
TEST(FieldEditor, PhasePowerIsCorrectedAndReportedBeyondTheTolerance) {
  const struct {
    const char* what;
    const char* voltage;
    const char* current;
    bool lastKeyPlus;
    bool changed;
    int currentCode;
    bool reported;
  } cases[] = {
      {"within the limit", "28.0", "17.0", false, false, 170, false},
      {"0.3 % above: silent", "29.5", "17.0", false, true, 169, false},
      {"0.3 % above after +", "29.5", "17.0", true, true, 169, true},
      {"5 % above", "31.0", "17.0", false, true, 161, true},
  };
  for (const auto& c : cases) {
    Editor e;
    e.fields.ParseField(kPhase1Voltage, c.voltage);
    e.fields.ParseField(kPhase1MaxCurrent, c.current);
    const auto result = e.fields.CheckPhasePower(0, c.lastKeyPlus);
    EXPECT_EQ(result.changed, c.changed) << c.what;
    EXPECT_EQ(e.image.page[PageOffset::phaseMaxCurrent], c.currentCode) << c.what;
    EXPECT_EQ(result.message.has_value(), c.reported) << c.what;
  }
  Editor e;
  // kPhase1Voltage + 1 is phase index 1, which the message names phase nr. 2.
  e.fields.ParseField(kPhase1Voltage + 1, "31.0");
  e.fields.ParseField(kPhase1MaxCurrent + 1, "17.0");
  const auto result = e.fields.CheckPhasePower(1, false);
  ASSERT_TRUE(result.message.has_value());
  EXPECT_EQ(result.message->title, "ERROR");
  EXPECT_EQ(result.message->text,
            "Error in the charging phase nr. 2.\nThe charging power is larger than the maximal "
            "allowed value for this\ncharger type. Parameter value: 527.00 W, max. value: 500.00 "
            "W.\n--> Max. power = Max. voltage x Max. current");
}

// CellField(phase, row) counts five fields per row from 11; FIELDS maps each number to its page
// offset and kind, with field 36 as phase 1's condition.
TEST(FieldEditor, FieldsOfTheGridFollowTheirCells) {
  EXPECT_EQ(CellField(1, 1), 11);
  EXPECT_EQ(CellField(5, 7), 45);
  EXPECT_EQ(FIELDS[37].offset, PhaseOffset(1, PhaseByte::condition));
  EXPECT_EQ(FIELDS[36].kind, FieldKind::firstPhaseCondition);
  EXPECT_EQ(FIELDS[6].offset, 10);
  EXPECT_EQ(FIELDS[30].offset, PhaseOffset(4, PhaseByte::timeLimit));
}

}  // namespace
