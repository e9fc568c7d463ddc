#pragma once

#include <QChart>
#include <optional>
#include <vector>

#include "charts/LabelledChart.h"
#include "charts/ProgramChartData.h"

// The charging program as a chart: the voltage limit and the current limits of
// each phase as steps, the phase boundaries with their switch conditions, and
// under each phase its time limit and the options that change the charging.
class TProgramChart : public TLabelledChart {
  Q_OBJECT

 public:
  explicit TProgramChart(ChartPlace place, QGraphicsItem* parent = nullptr);

  // Draws `data` in place of what was drawn; nothing but a title without it.
  void Show(const std::optional<TProgramChartData>& data);

  // The names of the lines in the legend.
  static constexpr char kMaxVoltageName[] = "Max. charg. voltage [V]";
  static constexpr char kMaxCurrentName[] = "Max. charg. current [A]";
  static constexpr char kMinCurrentName[] = "Min. charg. current [A]";
};
