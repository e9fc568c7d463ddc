/*
 * Checks the range texts and limits the editor shows for each field against the values ParseField
 * actually keeps, and the notices EnterField gives for typed text. FieldCode reads a field's
 * stored value back in the terms of FieldCodeRange, so typing a shown limit can be compared with
 * the range's codes. The main loop covers every charger type, both number formats, and phase 1
 * with and without a switch condition.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/fields/FieldEntry.h"
#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "support/ImageFixture.h"

namespace {

const TNumberFormat kEnglish{".", ","};
const TNumberFormat kGerman{",", "."};

// Keeps the result in 0 to 255 for negative x too: -1 gives 255, where % alone would give -1.
int Mod256(int x) {
  return ((x % 256) + 256) % 256;
}

// The code a field holds, in the terms of FieldCodeRange.
int FieldCode(const TParameters& image, int field) {
  // Some fields store an offset or another byte, so their code is rebuilt: min start adds the
  // type's voltageOffset wrapped to a byte, battery type adds one (255 becomes 0), the time limit
  // reads 16 bits, and a no-switch phase's min current reads minCurrentCounts.
  const TFieldDescriptor& f = FIELDS[static_cast<size_t>(field)];
  const auto& page = image.page;
  switch (f.kind) {
    case FieldKind::restartVoltage: return image.RestartVoltageCode();
    case FieldKind::minStartVoltage:
      return Mod256(page[f.offset] + image.typeRecord->voltageOffset);
    case FieldKind::batteryType: return Mod256(page[f.offset] + 1);
    case FieldKind::timeLimit: return static_cast<int>(image.U16(f.offset));
    case FieldKind::phaseMinCurrent:
      if (page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit)
        return page[PhaseOffset(f.phase, PhaseByte::minCurrentCounts)];
      return page[f.offset];
    default: return page[f.offset];
  }
}

// Each text gives low end, high end and step in the field's unit and decimal sign; steps can be
// uneven, as 0.067 A on type 5 or 1 to 2 °C for temperature.
TEST(FieldLimits, RangeTextsInThePagesUnitsAndNumberFormat) {
  const struct {
    int type;
    int field;
    const char* text;
    const TNumberFormat* format = &kEnglish;
  } cases[] = {
      {1, CellField(1, 1), "20.00 to 33.00 V, step 0.10 V"},
      {1, CellField(1, 1), "20,00 to 33,00 V, step 0,10 V", &kGerman},
      {11, CellField(3, 1), "40.00 to 73.75 V, step 0.25 V"},
      {1, CellField(2, 3), "0.30 to 17.00 A, step 0.10 A"},
      {5, CellField(1, 3), "0.200 to 12.000 A, step 0.067 A"},
      {1, CellField(1, 4), "0:01 to 36:00 h:min, step 0:01"},
      {0, 0, "1 to 5, step 1"},
      {1, 1, "0 to 255 days, step 1"},
      {1, 2, "16.00 to 33.00 V, step 0.10 V"},
      {14, 3, "0.60 to 11.50 V, step 0.05 V"},
      {5, 4, "0.00 to 1.80 V, step 0.015 V"},
      {1, 5, "1 to 16, step 1"},
      {18, 5, "0 to 255, step 1"},
      {1, 6, "0.0 to 69.1 mV/\u00B0C, step 0.27 mV/\u00B0C"},
      {1, 8, "-32 to 10 \u00B0C, step 1 to 2 \u00B0C"},
      {1, 10, "16.00 to 24.00 V, step 0.10 V"},
      {1, CellField(1, 5),
       "no switch, Ub >= Umax, Ib < Imin, Time or Ub>=Umax, Time or Ib<Imin or time out"},
      {1, CellField(1, 6), "Phase 1 always runs"},
  };
  for (const auto& c : cases) {
    TParameters image = ValidImage(c.type, 5);
    TFieldEditor fields(image, *c.format);
    EXPECT_EQ(FieldRangeText(fields, c.field), c.text) << "type " << c.type << " field " << c.field;
  }
}

// A phase that does not switch takes a temperature compensation in its
// minimum current cell, and its range follows.
TEST(FieldLimits, TheRangeFollowsWhatTheCellHolds) {
  TParameters image = ValidImage(1, 3);
  TFieldEditor fields(image, kEnglish);
  EXPECT_EQ(FieldRangeText(fields, CellField(2, 2)), "0.30 to 17.00 A, step 0.10 A");
  // The same cell's text changes without a new editor, because FieldRangeText reads the page each
  // time.
  image.page[PhaseOffset(1, PhaseByte::switchCondition)] = kNoSwitchBit;
  EXPECT_EQ(FieldRangeText(fields, CellField(2, 2)),
            "0.0 to 69.1 mV/\u00B0C, step 0.27 mV/\u00B0C");
  // Phase 2's condition range names runs of phase 1, since codes up to 20 count runs.
  EXPECT_NE(FieldRangeText(fields, CellField(2, 6)).find(" runs of phase 1, or "),
            std::string::npos);
}

// What the tooltips say are the extremes the editor keeps: the shown limits
// read back to them, and values far beyond them are pulled to them.
TEST(FieldLimits, TheShownLimitsAreWhatTheEditorKeepsForEveryType) {
  // Four texts are parsed per field: the shown low and high must give exactly the range's codes,
  // and -99999 and 99999 must be pulled to them; a time field takes "0" as its far low, since
  // "-1:00" keeps 36:00.
  for (const TNumberFormat& format : {kEnglish, kGerman}) {
    for (int type = 0; type < kChargerTypeCount; ++type) {
      for (bool noSwitch : {false, true}) {
        TParameters image = ValidImage(type, 5);
        if (noSwitch) image.page[PhaseOffset(0, PhaseByte::switchCondition)] = kNoSwitchBit;
        TFieldEditor fields(image, format);
        // Field 0 is left out; a field with no code range must also have no shown limits.
        for (int field = 1; field < kFieldCount; ++field) {
          const auto range = FieldCodeRange(image, field);
          const auto limits = FieldLimits(fields, field);
          ASSERT_EQ(range.has_value(), limits.has_value()) << field;
          if (!range) continue;
          const bool time = FIELDS[static_cast<size_t>(field)].kind == FieldKind::timeLimit;
          const std::string where = format.decimal + " type " + std::to_string(type + 1) +
                                    " field " + std::to_string(field);
          const std::pair<std::string, int> entries[] = {
              {limits->low, range->low},
              {limits->high, range->high},
              {time ? "0" : "-99999", range->low},
              {"99999", range->high},
          };
          for (const auto& [text, code] : entries) {
            fields.ParseField(field, text);
            EXPECT_EQ(FieldCode(image, field), code) << where << " " << text;
          }
        }
      }
    }
  }
}

// EnterField parses the text and returns a notice only when the kept value differs from the typed
// one or the text was not read: above or below a limit, between steps, no number, no whole number,
// no time, or nothing typed. Another spelling of an allowed value, " 28.00" or "2.88e1", gives
// none, and the notice names the field with its unit and the kept value in the chosen format.
TEST(FieldEntry, SaysWhatAFieldKeptOfATypedValue) {
  const struct {
    int field;
    const char* typed;
    const char* notice;  // or none
    const TNumberFormat* format = &kEnglish;
  } cases[] = {
      {CellField(1, 1), "40", "Phase 1 Max. charg. voltage [V]: 40 is above the limit; kept 33.00"},
      {CellField(1, 1), "40", "Phase 1 Max. charg. voltage [V]: 40 is above the limit; kept 33,00",
       &kGerman},
      {CellField(2, 1), "10", "Phase 2 Max. charg. voltage [V]: 10 is below the limit; kept 20.00"},
      {CellField(1, 1), "28.84",
       "Phase 1 Max. charg. voltage [V]: 28.84 is between steps; kept 28.80"},
      {CellField(1, 1), "28,8", "Phase 1 Max. charg. voltage [V]: 28,8 is no number; kept 28.00"},
      {CellField(1, 1), "", "Phase 1 Max. charg. voltage [V]: nothing typed; kept 28.00"},
      {CellField(1, 1), "28.8", nullptr},
      {CellField(1, 1), " 28.00", nullptr},
      {CellField(1, 1), "2.88e1", nullptr},
      {CellField(1, 4), "40:00",
       "Phase 1 Time limit [h:min]: 40:00 is above the limit; kept 36:00"},
      {CellField(1, 4), "0:00", "Phase 1 Time limit [h:min]: 0:00 is below the limit; kept 0:01"},
      {CellField(1, 4), "abc", "Phase 1 Time limit [h:min]: abc is no time; kept 0:01"},
      {CellField(1, 4), "90", nullptr},
      {1, "2.5", "Aut. restart charging [days]: 2.5 is no whole number; kept 0"},
      {1, "300", "Aut. restart charging [days]: 300 is above the limit; kept 255"},
      {8, "-20", "Batt. temperature from [\u00B0C]: -20 is between steps; kept -21"},
      {7, "33.5", nullptr},
      {5, "40", "Battery type: 40 is above the limit; kept 16"},
  };
  for (const auto& c : cases) {
    // A fresh type 1 image per case, so an unread voltage keeps 28.00 and unread restart days keep
    // 0.
    TParameters image = ValidImage(1, 3);
    TFieldEditor fields(image, *c.format);
    const auto notice = EnterField(fields, c.field, c.typed);
    if (c.notice) {
      EXPECT_EQ(notice, std::string(c.notice)) << c.typed;
    } else {
      EXPECT_EQ(notice, std::nullopt) << c.typed;
    }
  }
}

}  // namespace
