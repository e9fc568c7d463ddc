/*
 * Checks NormalizeShownSet and NormalizeShownField against ShownPage, the test's own model of what
 * the parameter page displays. The check runs over every charger type, every value of the battery
 * type byte and both states of the phase 1 load time limit flag. SetWith builds each case and
 * ForEveryTypeCodeAndTimeLimit hands it to a check. Rendering must leave the page untouched, and
 * normalizing must store what was displayed without changing what is displayed.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/fields/FieldConstants.h"
#include "editor/fields/Fields.h"
#include "editor/fields/ParametersView.h"
#include "editor/fields/ShownSet.h"
#include "support/ImageFixture.h"

namespace {

// A valid set of `type` whose battery type byte holds `code` and whose phase 1
// carries the load time limit or not.
TParameters SetWith(int type, int code, bool phaseOneTimed) {
  // Three phases, so phase 1 and the options cells of columns 1 and 3 exist.
  TParameters set = ValidImage(type, 3);
  set.page[PageOffset::batteryType] = static_cast<std::uint8_t>(code);
  std::uint8_t& flags = set.page[PhaseOffset(0, PhaseByte::flags)];
  // Only the load time limit bit is set or cleared; the other flag bits of phase 1 keep what
  // ValidImage put there.
  flags = static_cast<std::uint8_t>(phaseOneTimed ? flags | PhaseFlag::loadTimeLimit
                                                  : flags & ~PhaseFlag::loadTimeLimit);
  // The bytes were written directly, so the set's checks are brought back in line with its changed
  // page.
  set.UpdateChecks();
  return set;
}

// The page as the parameter page has always left it: a type without options
// keeps battery types 1 to 16 (a code from 16 to 254 becomes 15, type 16), and
// phase 1 carries the load time limit.
TPage ShownPage(const TParameters& set) {
  TPage page = set.page;
  const int code = page[PageOffset::batteryType];
  // For example, on a type below kFirstTypeWithOptions, code 40 becomes 15, while 0 to 15 and 255
  // stay as they are.
  if (set.ChargerTypeIndex() < kFirstTypeWithOptions && code >= 16 && code <= 254)
    page[PageOffset::batteryType] = 15;
  page[PhaseOffset(0, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
  return page;
}

template <class Check>
void ForEveryTypeCodeAndTimeLimit(Check check) {
  // kChargerTypeCount × 256 × 2 cases, each with its own trace naming type, code and flag state.
  for (int type = 0; type < kChargerTypeCount; ++type)
    for (int code = 0; code < 256; ++code)
      for (bool timed : {false, true}) {
        SCOPED_TRACE("type " + std::to_string(type) + " code " + std::to_string(code) +
                     (timed ? " timed" : " untimed"));
        check(SetWith(type, code, timed));
        // Stops at the first failing case so one fault does not repeat thousands of times in the
        // output.
        if (::testing::Test::HasFailure()) return;
      }
}

TEST(ShownSet, RenderingLeavesThePageAsItIs) {
  ForEveryTypeCodeAndTimeLimit([](TParameters set) {
    const TPage before = set.page;
    const TFieldEditor fields(set, TNumberFormat{});
    for (int id = 0; id < kFieldCount; ++id) {
      // Rendering goes through a const editor; both the working and the stored text of every field
      // are rendered.
      fields.RenderField(id);
      fields.RenderStored(id);
    }
    ASSERT_TRUE(RenderParametersPage(fields));
    EXPECT_EQ(set.page, before);
  });
}

TEST(ShownSet, TakenInTheSetHoldsWhatThePageShows) {
  ForEveryTypeCodeAndTimeLimit([](TParameters set) {
    const TPage shown = ShownPage(set);
    const int code = set.page[PageOffset::batteryType];
    // The editor refers to the set, so the texts taken here come from the page before normalizing
    // and are compared with the texts after it.
    const TFieldEditor raw(set, TNumberFormat{});
    const std::string batteryText = raw.RenderField(kBatteryTypeField);
    const std::string optionsText = raw.RenderField(CellField(1, kOptionsRow));

    NormalizeShownSet(set);
    EXPECT_EQ(set.page, shown);
    // Shown before and after alike: the battery type the page keeps, phase 1 timed.
    const bool known = set.ChargerTypeIndex() >= kFirstTypeWithOptions || code == 255 || code < 16;
    // For example, code 15 shows "16", code 255 wraps to "0", and code 40 on a type without
    // options shows "16".
    EXPECT_EQ(batteryText, std::to_string(known ? (code + 1) % 256 : 16));
    EXPECT_EQ(raw.RenderField(kBatteryTypeField), batteryText);
    // " R1 " must appear even for an untimed phase 1, since the page always shows it as timed.
    EXPECT_NE(optionsText.find(" R1 "), std::string::npos) << optionsText;
    EXPECT_EQ(raw.RenderField(CellField(1, kOptionsRow)), optionsText);
    EXPECT_NE(raw.RenderField(CellField(1, kTimeLimitRow)), "--:--");
    // Taken in twice, the same.
    NormalizeShownSet(set);
    EXPECT_EQ(set.page, shown);
  });
}

TEST(ShownSet, ShowingOneFieldKeepsItsRuleOnly) {
  const struct {
    int field;
    bool battery, phaseOne;
  } cases[] = {
      {kBatteryTypeField, true, false},         {CellField(1, kOptionsRow), false, true},
      {CellField(3, kOptionsRow), false, true}, {CellField(1, kTimeLimitRow), false, false},
      {kMaxVoltageField, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Code 40 lies in the range the battery rule rewrites, and phase 1 starts untimed, so each
    // rule has a byte it may change.
    TParameters set = SetWith(1, 40, false);
    const TPage before = set.page, shown = ShownPage(set);
    NormalizeShownField(set, c.field);
    // Only the rule named by the case may move its byte; every other byte must still equal its
    // value before.
    EXPECT_EQ(set.page[PageOffset::batteryType],
              (c.battery ? shown : before)[PageOffset::batteryType]);
    EXPECT_EQ(set.page[PhaseOffset(0, PhaseByte::flags)],
              (c.phaseOne ? shown : before)[PhaseOffset(0, PhaseByte::flags)]);
  }
}

}  // namespace
