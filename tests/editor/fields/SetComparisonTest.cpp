/*
 * Tests CompareSets, which lists the field-level differences between two parameter sets, each with
 * a name, a label and the shown old and new texts. It also tests UnshownDifferences, which names
 * the parts of the page that differ but are not listed. Change keeps name, from and to, so whole
 * lists compare with ==, and operator<< prints them in failure output. ChangesAfter and the case
 * lambdas build the second set from a valid three-phase image, through ApplyNamedEdit or direct
 * byte writes that are often followed by UpdateChecks. ChangeLines formats a list by label or by
 * edit name, in the set's number format.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/fields/NamedEdits.h"
#include "editor/fields/SetComparison.h"
#include "support/ImageFixture.h"

namespace {

struct Change {
  std::string name, from, to;
  // The defaulted comparison checks all three strings in order.
  bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << c.name << ": " << c.from << " -> " << c.to;
}

// The changes from a valid set of `type` with three phases to the same set
// with `edits` applied as the command line applies them.
std::vector<Change> ChangesAfter(int type, const std::vector<const char*>& edits) {
  const TParameters before = ValidImage(type, 3);
  // after starts as a copy, so every difference comes from the edits.
  TParameters after = before;
  TFieldEditor fields(after, TNumberFormat{});
  for (const char* edit : edits)
    EXPECT_TRUE(ApplyNamedEdit(fields, edit, TNonValue::refuse).ok) << edit;
  std::vector<Change> changes;
  // The label is dropped here and checked in the last test.
  for (const TFieldChange& c : CompareSets(before, after, TNumberFormat{}))
    changes.push_back({c.name, c.from, c.to});
  return changes;
}

TEST(SetComparison, NamesAndTextsOfEveryKindOfField) {
  const struct {
    int type;
    std::vector<const char*> edits;
    std::vector<Change> changes;
  } cases[] = {
      {1, {}, {}},
      {1, {"p2.maxVoltage=28.8"}, {{"p2.maxVoltage", "28.00", "28.80"}}},
      {1,
       {"restartDays=30", "p1.timeLimit=1:30"},
       {{"restartDays", "0", "30"}, {"p1.timeLimit", "8:00", "1:30"}}},
      // Three decimals of current.
      {5, {"p1.minCurrent=0.6"}, {{"p1.minCurrent", "0.667", "0.600"}}},
      // A "no switch" phase shows its compensation where the minimum current was,
      // and no time limit.
      {1,
       {"p3.switch=no switch"},
       {{"p3.minCurrent", "1.00", "0.0 mV/°C"},
        {"p3.timeLimit", "8:00", "----"},
        {"p3.switch", "Ub >= Umax", "no switch"}}},
      // The options cell as its five settings.
      {1,
       {"p1.led=fast", "p2.fan=1", "p3.measureAh=1"},
       {{"p1.led", "On", "Blink fast"}, {"p2.fan", "No", "Yes"}, {"p3.measureAh", "No", "Yes"}}},
      // A phase put into use is listed whole: the charger runs every value of it.
      {1,
       {"phases=4"},
       {{"phases", "3", "4"},
        {"p4.maxVoltage", "(not in use)", "28.00"},
        {"p4.minCurrent", "(not in use)", "1.00"},
        {"p4.maxCurrent", "(not in use)", "4.00"},
        {"p4.timeLimit", "(not in use)", "8:00"},
        {"p4.switch", "(not in use)", "Ub >= Umax"},
        {"p4.condition", "(not in use)", "----"},
        {"p4.led", "(not in use)", "On"},
        {"p4.measureAh", "(not in use)", "No"},
        {"p4.tempComp", "(not in use)", "No"},
        {"p4.loadTimeLimit", "(not in use)", "Yes"},
        {"p4.fan", "(not in use)", "No"}}},
  };
  // The edit count in the output tells the failing case apart.
  for (const auto& c : cases) EXPECT_EQ(ChangesAfter(c.type, c.edits), c.changes) << c.edits.size();
}

TEST(SetComparison, PhasesBeyondBothCountsAreNotCompared) {
  const TParameters before = ValidImage(1, 2);
  TParameters after = before;
  // Index 3 is phase 4, which is unused in both two-phase sets. PhaseOffset(4, ...) is phase 5.
  after.page[PageOffset::phaseMaxVoltage + 3] = 200;  // phase 4 of both sets is unused
  after.page[PhaseOffset(4, PhaseByte::flags)] = 0;
  after.UpdateChecks();
  EXPECT_TRUE(CompareSets(before, after, TNumberFormat{}).empty());
}

std::vector<Change> Changes(const TParameters& before, const TParameters& after) {
  std::vector<Change> changes;
  for (const TFieldChange& c : CompareSets(before, after, TNumberFormat{}))
    changes.push_back({c.name, c.from, c.to});
  return changes;
}

// Pairs of sets as a write, diff or Compare meets them: the values listed and
// the other parts of the page named, so that "the same" is never said of two
// pages that differ.
TEST(SetComparison, PairsOfSetsListEveryValueInUseAndNameTheRest) {
  using TEdit = void (*)(TParameters&);
  const struct {
    const char* what;
    TEdit before, after;
    std::vector<Change> changes;
    std::vector<std::string> alsoDifferent;
  } cases[] = {
      {"phase 4 prepared while out of use, then put into use",
       [](TParameters&) {},
       [](TParameters& p) {
         TFieldEditor fields(p, TNumberFormat{});
         // Phase 4 is edited while out of use and then brought back into use. The edited values
         // appear against "(not in use)", and nothing else is named.
         for (const char* edit : {"phases=4", "p4.maxVoltage=30", "p4.switch=time out", "phases=3"})
           EXPECT_TRUE(ApplyNamedEdit(fields, edit, TNonValue::refuse).ok) << edit;
         EXPECT_TRUE(ApplyNamedEdit(fields, "phases=4", TNonValue::refuse).ok);
       },
       {{"phases", "3", "4"},
        {"p4.maxVoltage", "(not in use)", "30.00"},
        {"p4.minCurrent", "(not in use)", "1.00"},
        {"p4.maxCurrent", "(not in use)", "4.00"},
        {"p4.timeLimit", "(not in use)", "8:00"},
        {"p4.switch", "(not in use)", "time out"},
        {"p4.condition", "(not in use)", "----"},
        {"p4.led", "(not in use)", "On"},
        {"p4.measureAh", "(not in use)", "No"},
        {"p4.tempComp", "(not in use)", "No"},
        {"p4.loadTimeLimit", "(not in use)", "Yes"},
        {"p4.fan", "(not in use)", "No"}},
       {}},
      {"a phase out of use",
       [](TParameters&) {},
       [](TParameters& p) {
         // Only the count is lowered, with no byte moved, yet every value of phase 3 is listed.
         p.phaseCount = 2;
         p.UpdateChecks();
       },
       {{"phases", "3", "2"},
        {"p3.maxVoltage", "28.00", "(not in use)"},
        {"p3.minCurrent", "1.00", "(not in use)"},
        {"p3.maxCurrent", "4.00", "(not in use)"},
        {"p3.timeLimit", "8:00", "(not in use)"},
        {"p3.switch", "Ub >= Umax", "(not in use)"},
        {"p3.condition", "----", "(not in use)"},
        {"p3.led", "On", "(not in use)"},
        {"p3.measureAh", "No", "(not in use)"},
        {"p3.tempComp", "No", "(not in use)"},
        {"p3.loadTimeLimit", "Yes", "(not in use)"},
        {"p3.fan", "No", "(not in use)"}},
       {}},
      {"a stored code below the limit shows what it means",
       [](TParameters& p) {
         // Code 0 shows as 10.00 V, below the field's limit, and this is said next to it.
         p.page[PageOffset::phaseMaxVoltage + 1] = 0;
         p.UpdateChecks();
       },
       [](TParameters&) {},
       {{"p2.maxVoltage", "10.00 (outside the limits)", "28.00"}},
       {}},
      {"only calibration, serial number and counters",
       [](TParameters&) {},
       [](TParameters& p) {
         // These bytes never appear as field changes; they are only named as groups.
         p.page[PageOffset::KiRaw] = 0x82;
         p.page[PageOffset::serialNumber + 1] ^= 1;
         p.page[PageOffset::ahTotal] ^= 1;
         p.page[PageOffset::errorCount + 3] ^= 1;
       },
       {},
       {"calibration", "serial number", "counters"}},
      {"only derived values and a phase not in use",
       [](TParameters&) {},
       [](TParameters& p) {
         // A derived byte and the bytes of phase 5, which is not in use, are named but not listed.
         p.page[PageOffset::maxVoltageCounts] ^= 1;
         p.page[PageOffset::phaseMaxVoltage + 4] ^= 1;
         p.page[PhaseOffset(4, PhaseByte::maxVoltageCounts)] ^= 1;
         p.UpdateChecks();
       },
       {},
       {"derived values", "phases not in use"}},
      {"a time limit the page hides",
       [](TParameters& p) {
         TFieldEditor fields(p, TNumberFormat{});
         EXPECT_TRUE(ApplyNamedEdit(fields, "p3.switch=no switch", TNonValue::refuse).ok);
       },
       [](TParameters& p) {
         TFieldEditor fields(p, TNumberFormat{});
         EXPECT_TRUE(ApplyNamedEdit(fields, "p3.switch=no switch", TNonValue::refuse).ok);
         // A phase that does not switch shows its time limit as "----". So a changed time limit
         // there is only named as a value not shown, next to derived values.
         p.SetU16(PhaseOffset(2, PhaseByte::timeLimit), 30);
         p.UpdateChecks();
       },
       {},
       {"derived values", "values not shown"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TParameters before = ValidImage(1, 3), after = before;
    c.before(before);
    c.after(after);
    const auto changes = Changes(before, after);
    EXPECT_EQ(changes, c.changes);
    // The third argument tells UnshownDifferences whether field changes were listed.
    EXPECT_EQ(UnshownDifferences(before, after, !changes.empty()), c.alsoDifferent);
    // What is neither listed nor named is the same byte for byte.
    if (c.changes.empty() && c.alsoDifferent.empty()) {
      EXPECT_EQ(before.page, after.page);
    }
  }
}

TEST(SetComparison, LabelsAreThePagesAndLinesNameEitherWay) {
  TParameters before = ValidImage(1, 3);
  TParameters after = before;
  // The comma-decimal format is used both to parse the edit and to show the values.
  TFieldEditor fields(after, TNumberFormat{",", "."});
  ASSERT_TRUE(ApplyNamedEdit(fields, "p2.maxVoltage=28,8", TNonValue::refuse).ok);
  const auto changes = CompareSets(before, after, TNumberFormat{",", "."});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].label, "Phase 2 Max. charg. voltage [V]");
  EXPECT_EQ(ChangeLines(changes), "Phase 2 Max. charg. voltage [V]: 28,00 -> 28,80\n");
  // By default lines use the window's label, and TChangeNaming::name uses the edit name instead,
  // with the same values.
  EXPECT_EQ(ChangeLines(changes, TChangeNaming::name), "p2.maxVoltage: 28,00 -> 28,80\n");
}

}  // namespace
