#include "charts/ChartLabel.h"

#include <QChart>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include "charts/ChartStyle.h"

namespace {

constexpr qreal kGap = 3;  // between the point and the text

// The font in pixels of the screen, which the chart is laid out in: in points it
// would be drawn at the resolution of a printer or a PDF, many times too large.
QFont ScreenFont(QFont font) {
  font.setPixelSize(QFontInfo(font).pixelSize());
  return font;
}

}  // namespace

TChartLabel::TChartLabel(QChart& chart, QAbstractSeries& series, QPointF value, const QString& text,
                         Qt::Alignment side)
    : QGraphicsItem(&chart),
      chart_(chart),
      series_(series),
      value_(value),
      text_(text),
      side_(side),
      font_(ScreenFont(chart.font())) {
  setZValue(10);  // over the series
}

void TChartLabel::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TChartLabel::Place() {
  setPos(chart_.mapToPosition(value_, &series_));
}

QRectF TChartLabel::boundingRect() const {
  const QFontMetricsF metrics(font_);
  const QSizeF size(metrics.horizontalAdvance(text_) + 2, metrics.height());
  qreal x = -size.width() / 2;
  if (side_ & Qt::AlignLeft) x = -size.width() - kGap;
  if (side_ & Qt::AlignRight) x = kGap;
  qreal y = -size.height() / 2;
  if (side_ & Qt::AlignTop) y = -size.height() - kGap;
  if (side_ & Qt::AlignBottom) y = kGap;
  return QRectF(QPointF(x, y), size);
}

void TChartLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  painter->fillRect(box, kLabelBackground);
  painter->setFont(font_);
  painter->setPen(color_);
  painter->drawText(box, Qt::AlignCenter, text_);
}
