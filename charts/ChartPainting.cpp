#include "charts/ChartPainting.h"

#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>

QWidget* NewChartView(QChart* chart, QWidget* parent) {
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

void PaintChart(QChart& chart, const QSizeF& size, QPainter& painter, const QRectF& target) {
  QGraphicsScene scene;
  scene.addItem(&chart);
  chart.setPos(0, 0);
  chart.resize(size);
  // The layout runs at once, not when the event loop would get to it.
  chart.layout()->activate();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  scene.render(&painter, target, QRectF(QPointF(0, 0), size));
  painter.restore();
  scene.removeItem(&chart);  // the caller keeps the chart
}
