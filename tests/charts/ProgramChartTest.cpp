/*
 * Checks how TProgramChart turns a TProgramChartData into Qt chart items. It draws one line series
 * per limit, a volt axis on the left and an ampere axis on the right, and a category axis naming
 * each phase with its notes. Each step and boundary also gets a TChartLabel child item. TwoPhases
 * hands it fixed data, so every count and text below comes from that data alone. Show replaces
 * what was drawn before, and showing no data clears the chart.
 */
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

#include "charts/ChartLabel.h"
#include "charts/ProgramChart.h"

namespace {

// Two phases: a bulk phase with a minimum current, then a "no switch" phase.
TProgramChartData TwoPhases(int currentDecimals = 2) {
  TProgramChartData data;
  data.chargerType = "TC-TEST";
  data.currentDecimals = currentDecimals;
  // The bulk phase has a minimum current and a time limit. The second phase has a compensation and
  // no minimum, so the minimum line ends after phase 1.
  TProgramPhase bulk;
  bulk.number = 1;
  bulk.maxVoltage = "28.80";
  bulk.maxCurrent = "16.00";
  bulk.minCurrent = "1.00";
  bulk.switchCondition = "Ub >= Umax";
  bulk.timeLimit = "10:00";
  bulk.timeLimitMinutes = 600;
  bulk.measureAh = true;
  TProgramPhase floatPhase;
  floatPhase.number = 2;
  floatPhase.maxVoltage = "27.20";
  floatPhase.maxCurrent = "2.00";
  floatPhase.compensation = "2.7 mV/\u00B0C";
  floatPhase.switchCondition = "no switch";
  data.phases = {bulk, floatPhase};
  // Points as ProgramChartData builds them: two per phase, with the step between phases at x 1.
  data.maxVoltage = {{0, 28.8}, {1, 28.8}, {1, 27.2}, {2, 27.2}};
  data.maxCurrent = {{0, 16}, {1, 16}, {1, 2}, {2, 2}};
  data.minCurrent = {{{0, 1}, {1, 1}}};
  data.boundaries = {{1, "Ub >= Umax"}, {2, "no switch"}};
  return data;
}

TPolyline Points(const QAbstractSeries* series) {
  TPolyline points;
  // The cast assumes a line series; it is used only on series found by the limit names.
  for (const QPointF& point : static_cast<const QLineSeries*>(series)->points())
    points.push_back({point.x(), point.y()});
  return points;
}

std::vector<QAbstractSeries*> Named(const QChart& chart, const QString& name) {
  std::vector<QAbstractSeries*> found;
  for (QAbstractSeries* series : chart.series())
    if (series->name() == name) found.push_back(series);
  return found;
}

QStringList Labels(const QChart& chart) {
  QStringList texts;
  for (QGraphicsItem* item : chart.childItems())
    if (auto* label = dynamic_cast<TChartLabel*>(item)) texts << label->Text();
  return texts;
}

// Returns the first attached axis of that orientation. The result is null when that axis is not a
// value axis or when none is attached.
QValueAxis* AxisOf(QAbstractSeries* series, Qt::Orientation orientation) {
  for (QAbstractAxis* axis : series->attachedAxes())
    if (axis->orientation() == orientation) return qobject_cast<QValueAxis*>(axis);
  return nullptr;
}

TEST(ProgramChart, TheLinesAreDrawnFromTheData) {
  TProgramChart chart(ChartPlace::paper);
  const TProgramChartData data = TwoPhases();
  chart.Show(data);
  const auto voltage = Named(chart, TProgramChart::kMaxVoltageName);
  const auto maxCurrent = Named(chart, TProgramChart::kMaxCurrentName);
  const auto minCurrent = Named(chart, TProgramChart::kMinCurrentName);
  ASSERT_EQ(voltage.size(), 1u);
  ASSERT_EQ(maxCurrent.size(), 1u);
  ASSERT_EQ(minCurrent.size(), 1u);  // none over the "no switch" phase
  EXPECT_EQ(Points(voltage[0]), data.maxVoltage);
  EXPECT_EQ(Points(maxCurrent[0]), data.maxCurrent);
  EXPECT_EQ(Points(minCurrent[0]), data.minCurrent[0]);
  EXPECT_EQ(chart.title(), "Charging program, TC-TEST");
}

TEST(ProgramChart, VoltsOnTheLeftAmperesOnTheRightWithTheTypesDecimals) {
  for (const int decimals : {2, 3}) {
    TProgramChart chart(ChartPlace::paper);
    chart.Show(TwoPhases(decimals));
    QValueAxis* volts = AxisOf(Named(chart, TProgramChart::kMaxVoltageName)[0], Qt::Vertical);
    // The ampere axis is found through the minimum current series.
    QValueAxis* amps = AxisOf(Named(chart, TProgramChart::kMinCurrentName)[0], Qt::Vertical);
    ASSERT_NE(volts, nullptr);
    ASSERT_NE(amps, nullptr);
    EXPECT_EQ(volts->titleText(), "Voltage [V]");
    EXPECT_EQ(volts->alignment(), Qt::AlignLeft);
    EXPECT_EQ(amps->titleText(), "Current [A]");
    EXPECT_EQ(amps->alignment(), Qt::AlignRight);
    // The label format is a printf pattern whose decimals follow currentDecimals, for example %.3f
    // for three.
    EXPECT_EQ(amps->labelFormat(), QString("%.%1f").arg(decimals));
    // Room above the highest limit for the texts over it.
    EXPECT_GE(volts->max(), 28.8 * 1.3);
    EXPECT_GE(amps->max(), 16 * 1.3);
    EXPECT_EQ(volts->min(), 0);
  }
}

TEST(ProgramChart, EveryStepAndBoundaryIsNamedAsThePageShowsIt) {
  TProgramChart chart(ChartPlace::paper);
  chart.Show(TwoPhases());
  const QStringList labels = Labels(chart);
  for (const char* text :
       {"28.80 V", "27.20 V", "16.00 A", "2.00 A", "min. 1.00 A", "Ub >= Umax", "no switch"})
    EXPECT_TRUE(labels.contains(text)) << text;
  // Seven labels: two voltages, two maximum currents, one minimum and two boundaries.
  EXPECT_EQ(labels.size(), 7);  // no minimum for the "no switch" phase

  auto* phases = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
  ASSERT_NE(phases, nullptr);
  const QStringList categories = phases->categoriesLabels();
  ASSERT_EQ(categories.size(), 2);
  EXPECT_TRUE(categories[0].contains("Phase 1"));
  EXPECT_TRUE(categories[0].contains("max. 10:00 h:min"));
  EXPECT_TRUE(categories[0].contains("Ah measured"));
  EXPECT_TRUE(categories[1].contains("no Imin: 2.7 mV/\u00B0C"));
  // The last phase's category ends at x 2, the end of the second phase.
  EXPECT_EQ(phases->endValue(categories[1]), 2);
}

TEST(ProgramChart, ShowingAgainReplacesWhatWasDrawn) {
  TProgramChart chart(ChartPlace::window);
  chart.Show(TwoPhases());
  chart.Show(TwoPhases());
  // Three series after two Shows: voltage, maximum current and the single minimum current segment,
  // none of them doubled.
  EXPECT_EQ(chart.series().size(), 3);
  EXPECT_EQ(chart.axes().size(), 3);
  EXPECT_EQ(Labels(chart).size(), 7);
  // A page shows no title: it says what the chart is of.
  EXPECT_EQ(chart.title(), "");

  // Showing no data removes every series, axis and label.
  chart.Show(std::nullopt);
  EXPECT_TRUE(chart.series().isEmpty());
  EXPECT_TRUE(chart.axes().isEmpty());
  EXPECT_TRUE(Labels(chart).isEmpty());
}

}  // namespace
