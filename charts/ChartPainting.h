#pragma once

#include <QSize>
#include <QSizeF>

class QChart;
class QPainter;
class QRectF;
class QWidget;

// The size a chart is laid out at for a file or a printout, in pixels of the
// screen: wide enough for five phases, the shape of a page's width.
inline constexpr QSize kChartLayoutSize(1000, 560);

// A view of `chart` for a page of the window, drawn smoothly; the view owns it.
QWidget* NewChartView(QChart* chart, QWidget* parent);

// Lays `chart` out at `size` (in pixels of the screen, which the chart's fonts
// are measured in) and paints it scaled into `target`. The chart must not be on
// show elsewhere: it is laid out anew.
void PaintChart(QChart& chart, const QSizeF& size, QPainter& painter, const QRectF& target);
