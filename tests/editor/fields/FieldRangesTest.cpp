/*
 * Drives every field listed by FieldRanges through the editor for both number formats and every
 * charger type. Each code is rendered to text, the stored code is replaced, and the text is parsed
 * back, which must restore the code exactly. Fields that step are then stepped up and, where
 * allowed, down from that code, and must land one step away, held within the range. A second test
 * does the same round trip for the cell at CellField(1, 2) over all 256 byte values, and for the
 * condition panel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"
#include "editor/fields/Panels.h"
#include "support/FieldRanges.h"
#include "support/ImageFixture.h"

// Every code a field may hold, for every charger type: shown, it reads back to
// itself, and a step from it stays within the field's range.
namespace {

// The two formats swap the decimal and grouping signs, so parsing is checked with each decimal
// separator.
const TNumberFormat kFormats[] = {{".", ","}, {",", "."}};

TEST(FieldRanges, EveryCodeOfEveryTypeReadsBackAndStepsWithinItsRange) {
  for (const TNumberFormat& format : kFormats) {
    for (int type = 0; type < kChargerTypeCount; ++type) {
      // The second argument is the phase count, so all five phases are in use here.
      TParameters image = ValidImage(type, 5);
      // The editor is built once per type, and the test relies on it seeing the later StoreCode
      // writes to this same image.
      TFieldEditor fields(image, format);
      const TChargerType& t = *image.typeRecord;
      for (const TFieldRange& r : FieldRanges()) {
        const TRange range = r.range(t, type);
        // The loop only visits codes on the step grid from range.low, so range.high is visited
        // only when it lies on that grid.
        for (int code = range.low; code <= range.high; code += range.step) {
          const std::string where = format.decimal + " type " + std::to_string(type + 1) + " " +
                                    r.name + " code " + std::to_string(code);
          StoreCode(image, r.field, code);
          const std::string text = fields.RenderField(r.field);
          // Storing another code before parsing makes the readback come from the parsed text.
          // Example: code 5 of a 0 to 10 range is overwritten with 0. When low equals high, the
          // stored code does not change.
          StoreCode(image, r.field, code == range.low ? range.high : range.low);
          fields.ParseField(r.field, text);
          ASSERT_EQ(StoredCode(image, r.field, range), code) << where << " shown as " << text;
          if (!r.steps) continue;
          fields.StepFieldUp(r.field);
          // A step from the top is held at range.high. For example, with low 0, high 10 and step
          // 3, code 9 steps to min(12, 10) = 10.
          ASSERT_EQ(StoredCode(image, r.field, range), std::min(code + range.step, range.high))
              << where << " up";
          if (!r.stepsDown) continue;
          // The step up changed the byte, so the code is stored again before stepping down.
          StoreCode(image, r.field, code);
          fields.StepFieldDown(r.field);
          ASSERT_EQ(StoredCode(image, r.field, range), std::max(code - range.step, range.low))
              << where << " down";
        }
      }
    }
  }
}

// The cells edited through their own panels: the temperature compensation of a
// phase that does not switch, and the condition of phases 2 to 5.
TEST(FieldRanges, PanelCodesOfEveryTypeReadBack) {
  for (const TNumberFormat& format : kFormats) {
    for (int type = 0; type < kChargerTypeCount; ++type) {
      TParameters image = ValidImage(type, 5);
      TFieldEditor fields(image, format);
      // The type's amps per count is the scale the condition panel uses to convert between codes
      // and Ah.
      const double ic = image.typeRecord->ampsPerCount;
      auto& page = image.page;
      // With this switch condition, phase 1's minCurrentCounts byte holds the temperature
      // compensation, and it is shown through CellField(1, 2).
      page[PhaseOffset(0, PhaseByte::switchCondition)] = 8;
      for (int code = 0; code <= 255; ++code) {
        const std::string where =
            "type " + std::to_string(type + 1) + " code " + std::to_string(code);
        page[PhaseOffset(0, PhaseByte::minCurrentCounts)] = static_cast<std::uint8_t>(code);
        const std::string text = fields.RenderField(CellField(1, 2));
        // The opposite value is stored (0 becomes 255, anything else becomes 0) so that only the
        // parse can restore the code.
        page[PhaseOffset(0, PhaseByte::minCurrentCounts)] = code == 0 ? 255 : 0;
        fields.ParseField(CellField(1, 2), text);
        ASSERT_EQ(page[PhaseOffset(0, PhaseByte::minCurrentCounts)], code) << where << " " << text;

        // The panel round trip needs only the code, the scale and the format, not the page.
        const TConditionPanel panel = ConditionPanelFromCode(code, ic, format);
        ASSERT_EQ(ConditionCodeFromPanel(panel, ic, format), code) << where << " " << panel.ahText;
      }
    }
  }
}

}  // namespace
