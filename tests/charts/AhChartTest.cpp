/*
 * Checks how TAhChart draws a TAhChartData as one stacked bar series. With a capacity, bars up to
 * it go in one set and bars above it in a second set of another colour, and a horizontal line
 * marks the capacity. Without a capacity there is a single set and no line. Each charging with a
 * figure gets a TChartLabel child item, and a second Show replaces the earlier labels.
 */
#include <gtest/gtest.h>

#include <QBarSet>
#include <QLineSeries>
#include <QStackedBarSeries>

#include "charts/AhChart.h"
#include "charts/ChartLabel.h"

namespace {

// Chargings 1 to 3 of 120, 60 and 80 Ah, the others none.
TAhChartData History(double capacity) {
  // capacityText is fixed to 80 for any positive capacity, which matches only the capacity of 80
  // the tests use.
  TAhChartData data;
  data.chargerType = "TC-TEST";
  data.nominalCapacity = capacity;
  data.capacityText = capacity > 0 ? "80" : "";
  const double ah[] = {120, 60, 80};
  for (int n = 1; n <= kAhRingEntries; ++n) {
    TAhBar& bar = data.bars[n - 1];
    bar.number = n;
    bar.ah = n <= 3 ? ah[n - 1] : 0;
    // Only the first three bars get a figure; the rest read 0.00 with zero Ah.
    bar.ahText = n <= 3 ? std::to_string(static_cast<int>(ah[n - 1])) + ".00" : "0.00";
    bar.aboveCapacity = capacity > 0 && bar.ah > capacity;
  }
  return data;
}

QStackedBarSeries* Bars(const QChart& chart) {
  for (QAbstractSeries* series : chart.series())
    if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) return bars;
  return nullptr;
}

std::vector<double> Values(const QBarSet* set) {
  std::vector<double> values;
  for (int i = 0; i < set->count(); ++i) values.push_back(set->at(i));
  return values;
}

// Pads the given leading values with zeros to one per ring entry, the length each bar set has.
std::vector<double> Expected(std::initializer_list<double> first) {
  std::vector<double> values(first);
  values.resize(kAhRingEntries, 0);
  return values;
}

TEST(AhChart, BarsAboveTheCapacityInASetOfTheirOwn) {
  TAhChart chart(ChartPlace::paper);
  chart.Show(History(80));
  QStackedBarSeries* bars = Bars(chart);
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 2);
  EXPECT_EQ(bars->barSets()[0]->label(), TAhChart::kUpToCapacityName);
  // The 120 Ah charging is above 80, so its slot is zero in this set and holds 120 in the other.
  // Stacking the two sets keeps each bar's total.
  EXPECT_EQ(Values(bars->barSets()[0]), Expected({0, 60, 80}));
  EXPECT_EQ(bars->barSets()[1]->label(), TAhChart::kAboveCapacityName);
  EXPECT_EQ(Values(bars->barSets()[1]), Expected({120}));
  EXPECT_NE(bars->barSets()[0]->color(), bars->barSets()[1]->color());

  QLineSeries* line = nullptr;
  for (QAbstractSeries* series : chart.series())
    if (auto* found = qobject_cast<QLineSeries*>(series)) line = found;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name(), "Nominal capacity 80 Ah");
  // Across all 32 bars, at the capacity.
  EXPECT_EQ(line->points(), (QList<QPointF>{{-0.5, 80}, {31.5, 80}}));
}

TEST(AhChart, WithoutACapacityOneSetAndNoLine) {
  TAhChart chart(ChartPlace::paper);
  chart.Show(History(0));
  // One series in all: the bar series, with no capacity line.
  ASSERT_EQ(chart.series().size(), 1);
  QStackedBarSeries* bars = Bars(chart);
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 1);
  EXPECT_EQ(bars->barSets()[0]->label(), TAhChart::kChargeName);
  EXPECT_EQ(Values(bars->barSets()[0]), Expected({120, 60, 80}));
}

TEST(AhChart, EveryChargingCarriesItsFigure) {
  TAhChart chart(ChartPlace::paper);
  chart.Show(History(80));
  chart.Show(History(80));  // drawn anew, not twice
  QStringList labels;
  for (QGraphicsItem* item : chart.childItems())
    if (auto* label = dynamic_cast<TChartLabel*>(item)) labels << label->Text();
  // Zero bars get no label, so only the three chargings' texts appear, each once, in bar order.
  EXPECT_EQ(labels, (QStringList{"120.00", "60.00", "80.00"}));
}

}  // namespace
