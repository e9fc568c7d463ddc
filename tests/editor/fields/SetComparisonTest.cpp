#include <gtest/gtest.h>

#include <vector>

#include "editor/fields/NamedEdits.h"
#include "editor/fields/SetComparison.h"
#include "support/ImageFixture.h"

namespace {

struct Change {
  std::string name, from, to;
  bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << c.name << ": " << c.from << " -> " << c.to;
}

// The changes from a valid set of `type` with three phases to the same set
// with `edits` applied as the command line applies them.
std::vector<Change> ChangesAfter(int type, const std::vector<const char*>& edits) {
  const TParameters before = ValidImage(type, 3);
  TParameters after = before;
  TFieldEditor fields(after, TNumberFormat{});
  for (const char* edit : edits)
    EXPECT_TRUE(ApplyNamedEdit(fields, edit, TNonValue::refuse).ok) << edit;
  std::vector<Change> changes;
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
      {1, {"phases=4"}, {{"phases", "3", "4"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangesAfter(c.type, c.edits), c.changes) << c.edits.size();
}

TEST(SetComparison, PhasesBeyondBothCountsAreNotCompared) {
  const TParameters before = ValidImage(1, 2);
  TParameters after = before;
  after.page[PageOffset::phaseMaxVoltage + 3] = 200;  // phase 4 of both sets is unused
  after.page[PhaseOffset(4, PhaseByte::flags)] = 0;
  after.UpdateChecks();
  EXPECT_TRUE(CompareSets(before, after, TNumberFormat{}).empty());
}

TEST(SetComparison, LabelsAreThePagesAndLinesNameEitherWay) {
  TParameters before = ValidImage(1, 3);
  TParameters after = before;
  TFieldEditor fields(after, TNumberFormat{",", "."});
  ASSERT_TRUE(ApplyNamedEdit(fields, "p2.maxVoltage=28,8", TNonValue::refuse).ok);
  const auto changes = CompareSets(before, after, TNumberFormat{",", "."});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].label, "Phase 2 Max. charg. voltage [V]");
  EXPECT_EQ(ChangeLines(changes), "Phase 2 Max. charg. voltage [V]: 28,00 -> 28,80\n");
  EXPECT_EQ(ChangeLines(changes, TChangeNaming::name), "p2.maxVoltage: 28,00 -> 28,80\n");
}

}  // namespace
