/*
 * Checks ProgramChartData, which reads a valid parameter image into what the program chart draws.
 * This covers step polylines for the maximum voltage, the maximum current and the minimum current,
 * one boundary per phase named by its switch condition, and per-phase texts in the given number
 * format. Set builds images through ApplyNamedEdit, so the page holds values as the editor stores
 * them. Chart expects a result and falls back to empty data, so a failed expectation does not stop
 * the test. Phases run along x from 0, one unit each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/ProgramChartData.h"
#include "editor/fields/NamedEdits.h"
#include "support/ImageFixture.h"

namespace {

const TNumberFormat kEnglish{".", ","};

// A valid set of `type` with `phases`, edited by name as the editor commits.
TParameters Set(int type, int phases, const std::vector<std::string>& edits = {}) {
  TParameters image = ValidImage(type, phases);
  TFieldEditor fields(image, kEnglish);
  // Every edit must be accepted; a rejected one would leave the fixture's value in place, and the
  // expectations below would test the wrong thing.
  for (const std::string& edit : edits) EXPECT_TRUE(ApplyNamedEdit(fields, edit).ok) << edit;
  return image;
}

TProgramChartData Chart(const TParameters& image, const TNumberFormat& format = kEnglish) {
  auto data = ProgramChartData(image, format);
  EXPECT_TRUE(data.has_value());
  return data.value_or(TProgramChartData{});
}

TEST(ProgramChartData, OnePhaseIsOneStepOfEachLimit) {
  // Type 2: 0.1 V and 0.1 A steps; the fixture's codes are 28.00 V, 1.00 A to 4.00 A, 8:00.
  const TProgramChartData data = Chart(Set(1, 1));
  EXPECT_EQ(data.chargerType, "TC-101 24V 17A");
  // Each phase adds two points, at its start and end, so one phase is a flat line from x 0 to x 1.
  EXPECT_EQ(data.maxVoltage, (TPolyline{{0, 28}, {1, 28}}));
  EXPECT_EQ(data.maxCurrent, (TPolyline{{0, 4}, {1, 4}}));
  EXPECT_EQ(data.minCurrent, (std::vector<TPolyline>{{{0, 1}, {1, 1}}}));
  EXPECT_EQ(data.boundaries, (std::vector<TPhaseBoundary>{{1, "Ub >= Umax"}}));
  ASSERT_EQ(data.phases.size(), 1u);
  const TProgramPhase& phase = data.phases[0];
  EXPECT_EQ(phase.maxVoltage, "28.00");
  EXPECT_EQ(phase.minCurrent, "1.00");
  EXPECT_EQ(phase.maxCurrent, "4.00");
  EXPECT_EQ(phase.timeLimit, "8:00");
  EXPECT_EQ(phase.timeLimitMinutes, 480);
}

TEST(ProgramChartData, FivePhasesStepAcrossThePhasesInTheirOrder) {
  const TProgramChartData data = Chart(Set(
      1, 5,
      {"p1.maxVoltage=28.8", "p1.maxCurrent=15", "p1.switch=Time or Ub>=Umax", "p2.maxVoltage=28.8",
       "p2.maxCurrent=6", "p2.minCurrent=1.5", "p2.switch=Time or Ib<Imin", "p3.maxVoltage=29.4",
       "p3.maxCurrent=4", "p3.switch=Ub >= Umax", "p4.maxVoltage=27.6", "p4.maxCurrent=3",
       "p4.minCurrent=0.5", "p4.switch=time out", "p4.timeLimit=1:30", "p5.maxVoltage=27",
       "p5.maxCurrent=1.5", "p5.switch=Ib < Imin"}));
  // Each phase change gives two points at the same x, drawing the vertical step between limits.
  // Equal limits, as at x 1, give two equal points.
  EXPECT_EQ(data.maxVoltage, (TPolyline{{0, 28.8},
                                        {1, 28.8},
                                        {1, 28.8},
                                        {2, 28.8},
                                        {2, 29.4},
                                        {3, 29.4},
                                        {3, 27.6},
                                        {4, 27.6},
                                        {4, 27},
                                        {5, 27}}));
  EXPECT_EQ(
      data.maxCurrent,
      (TPolyline{
          {0, 15}, {1, 15}, {1, 6}, {2, 6}, {2, 4}, {3, 4}, {3, 3}, {4, 3}, {4, 1.5}, {5, 1.5}}));
  // Every phase has a minimum: one line through all of them.
  ASSERT_EQ(data.minCurrent.size(), 1u);
  // With two points per phase, index 3 is the end of phase 2 and index 6 the start of phase 4.
  EXPECT_EQ(data.minCurrent[0][3], (TChartPoint{2, 1.5}));
  EXPECT_EQ(data.minCurrent[0][6], (TChartPoint{3, 0.5}));
  EXPECT_EQ(data.boundaries, (std::vector<TPhaseBoundary>{{1, "Time or Ub>=Umax"},
                                                          {2, "Time or Ib<Imin"},
                                                          {3, "Ub >= Umax"},
                                                          {4, "time out"},
                                                          {5, "Ib < Imin"}}));
  EXPECT_EQ(data.phases[3].timeLimit, "1:30");
  EXPECT_EQ(data.phases[3].timeLimitMinutes, 90);
}

TEST(ProgramChartData, ANoSwitchPhaseHasACompensationAndNoMinimumCurrent) {
  TParameters image = Set(1, 3, {"p2.switch=no switch", "p2.minCurrent=2.7"});
  // The current byte of the phase stays in the page; drawn it would be a bogus 7.70 A.
  image.page[PageOffset::phaseMinCurrent + 1] = 77;
  const TProgramChartData data = Chart(image);
  const TProgramPhase& phase = data.phases[1];
  EXPECT_FALSE(phase.minCurrent.has_value());
  // In a no switch phase the minimum current field is shown as a compensation, so the 2.7 typed as
  // a minimum appears in mV/°C.
  EXPECT_EQ(phase.compensation, "2.7 mV/\u00B0C");
  EXPECT_EQ(phase.switchCondition, "no switch");
  // It runs until the battery is taken off: no time limit either.
  EXPECT_EQ(phase.timeLimit, "");
  EXPECT_FALSE(phase.timeLimitMinutes.has_value());
  // The minimum current breaks off over the phase, not drawn at any value.
  EXPECT_EQ(data.minCurrent, (std::vector<TPolyline>{{{0, 1}, {1, 1}}, {{2, 1}, {3, 1}}}));
  EXPECT_EQ(data.boundaries[1], (TPhaseBoundary{2, "no switch"}));
}

TEST(ProgramChartData, CurrentsFollowTheDecimalsOfTheType) {
  const struct {
    int type;
    const char* typed;
    const char* shown;
    double amperes;
    int decimals;
  } cases[] = {
      {1, "3.275", "3.30", 3.3, 2},      // 0.1 A steps
      {15, "3.275", "3.275", 3.275, 3},  // TC-115 24V 4A: 0.025 A steps
      {5, "2.4", "2.400", 2.4, 3},       // TC-105 36V 12A: 1/15 A steps
  };
  for (const auto& c : cases) {
    // The type's current step decides both the rounding and the decimals. For example, 3.275 in
    // 0.1 A steps becomes 3.3 shown as 3.30, while 0.025 A steps keep 3.275.
    const TProgramChartData data = Chart(Set(c.type, 1, {std::string("p1.maxCurrent=") + c.typed}));
    EXPECT_EQ(data.currentDecimals, c.decimals) << c.type;
    EXPECT_EQ(data.phases[0].maxCurrent, c.shown) << c.type;
    EXPECT_NEAR(data.maxCurrent[0].y, c.amperes, 1e-9) << c.type;
  }
}

TEST(ProgramChartData, ValuesReadInThePersonsFormat) {
  const TNumberFormat german{",", "."};
  const TProgramChartData data = Chart(Set(1, 1, {"p1.maxCurrent=12.5"}), german);
  EXPECT_EQ(data.phases[0].maxVoltage, "28,00");
  EXPECT_EQ(data.phases[0].maxCurrent, "12,50");
  // The coordinate is a plain double; only the texts follow the German format.
  EXPECT_EQ(data.maxCurrent[0].y, 12.5);
}

TEST(ProgramChartData, TheImageIsLeftAsItWas) {
  // Rendering the page would set phase 1's load time limit and mend the battery type.
  TParameters image = Set(1, 2, {"p1.loadTimeLimit=0"});
  image.page[PageOffset::batteryType] = 200;
  // A full copy of the page, compared byte for byte after the chart data is built.
  const TPage before = image.page;
  Chart(image);
  EXPECT_EQ(image.page, before);
}

TEST(ProgramChartData, NothingForAnImageThatIsNotValid) {
  TParameters image = ValidImage(1, 3);
  // Clearing the valid flag alone is enough for no data to be produced.
  image.valid = 0;
  EXPECT_FALSE(ProgramChartData(image, kEnglish).has_value());
}

// PhaseNotes lists, in order, the time limit or its absence, then any execution condition, then
// the Ah and compensation options. A no switch phase shows its compensation in place of a minimum
// current.
TEST(PhaseNotes, TimeLimitConditionCompensationAndTheOptionsThatMatter) {
  const struct {
    std::vector<std::string> edits;
    std::vector<std::string> notes;
  } cases[] = {
      {{}, {"max. 8:00 h:min"}},
      {{"p2.loadTimeLimit=0"}, {"no time limit"}},
      {{"p2.condition=3x"}, {"max. 8:00 h:min", "exec. after 3x Phase1"}},
      {{"p2.measureAh=1", "p2.tempComp=1"},
       {"max. 8:00 h:min", "Ah measured", "temp. compensated"}},
      {{"p2.switch=no switch", "p2.minCurrent=0.5"}, {"no time limit", "no Imin: 0.5 mV/\u00B0C"}},
  };
  for (const auto& c : cases) {
    const TProgramChartData data = Chart(Set(1, 2, c.edits));
    // Phase 2 is checked because it is the phase every case edits.
    EXPECT_EQ(PhaseNotes(data.phases[1]), c.notes) << (c.edits.empty() ? "" : c.edits[0]);
  }
}

}  // namespace
