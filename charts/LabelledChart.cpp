/*
 * Keeps a chart's value labels as children it owns and re-places them whenever the plot area
 * changes. Clear deletes labels, series and axes before a subclass draws anew.
 */
#include "charts/LabelledChart.h"

#include "charts/ChartLabel.h"

TLabelledChart::TLabelledChart(ChartPlace place, QGraphicsItem* parent)
    : QChart(parent), place_(place) {
  ApplyChartStyle(*this, place);
  connect(this, &QChart::plotAreaChanged, this, [this] { PlaceLabels(); });
}

void TLabelledChart::Clear() {
  // Labels go first, because each one holds a reference to a series that removeAllSeries deletes.
  for (TChartLabel* label : labels_) delete label;
  labels_.clear();
  removeAllSeries();
  for (QAbstractAxis* axis : axes()) {
    removeAxis(axis);
    delete axis;
  }
}

TChartLabel& TLabelledChart::AddLabel(QAbstractSeries& series, QPointF value, const QString& text,
                                      Qt::Alignment side) {
  labels_.push_back(new TChartLabel(*this, series, value, text, side));
  return *labels_.back();
}

void TLabelledChart::PlaceLabels() {
  for (TChartLabel* label : labels_) label->Place();
}
