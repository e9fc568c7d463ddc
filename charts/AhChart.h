#pragma once

#include <QChart>
#include <vector>

#include "charts/AhChartData.h"
#include "charts/LabelledChart.h"

// The Ah history as a chart: the last 32 chargings as bars in the order of the
// Ah counter report, coloured by whether they are above the nominal capacity,
// which is drawn as a line.
class TAhChart : public TLabelledChart {
  Q_OBJECT

 public:
  explicit TAhChart(ChartPlace place, QGraphicsItem* parent = nullptr);

  // Draws `data` in place of what was drawn.
  void Show(const TAhChartData& data);

  // The names of the bar sets and the line in the legend.
  static constexpr char kChargeName[] = "Charge [Ah]";
  static constexpr char kUpToCapacityName[] = "Up to the nominal capacity";
  static constexpr char kAboveCapacityName[] = "Above the nominal capacity";
  static QString CapacityName(const TAhChartData& data);
};
