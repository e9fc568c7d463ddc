#pragma once

#include <QChart>
#include <vector>

#include "charts/ChartStyle.h"

class TChartLabel;

// A chart in the program's style with value texts that stay at the values they
// name when the plot area moves. Show() of a chart draws anew after Clear().
class TLabelledChart : public QChart {
 public:
  TLabelledChart(ChartPlace place, QGraphicsItem* parent);

 protected:
  // Removes every series, axis and value text.
  void Clear();
  TChartLabel& AddLabel(QAbstractSeries& series, QPointF value, const QString& text,
                        Qt::Alignment side);
  void PlaceLabels();

  const ChartPlace place_;

 private:
  std::vector<TChartLabel*> labels_;
};
