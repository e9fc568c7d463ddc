#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QPointF>
#include <QString>

class QAbstractSeries;
class QChart;

// A text on a chart at a value of a series: it follows the plot area when the
// chart is laid out anew. `side` says where the text lies from that point
// (Qt::AlignTop: above it, Qt::AlignLeft: ending at it, ...; centred along an
// axis without a flag for it). A light box behind the text keeps it readable
// where it crosses lines. A child of the chart, which owns it.
class TChartLabel : public QGraphicsItem {
 public:
  TChartLabel(QChart& chart, QAbstractSeries& series, QPointF value, const QString& text,
              Qt::Alignment side);

  void SetColor(const QColor& color);
  // Moves the text to its value's place in the plot area.
  void Place();

  const QString& Text() const { return text_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QChart& chart_;
  QAbstractSeries& series_;
  QPointF value_;
  QString text_;
  Qt::Alignment side_;
  QFont font_;
  QColor color_ = Qt::black;
};
