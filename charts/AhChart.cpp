/*
 * Draws the Ah counters of the last chargings as a bar chart on the labelled-chart base. Show
 * builds everything anew from one TAhChartData: a stacked bar series, a category axis of charging
 * numbers and a value axis in Ah, a dashed nominal-capacity line, rotated value labels above the
 * bars and hover tooltips. When the capacity is known, the bars are split by their aboveCapacity
 * flag into two coloured sets; when it is not, they all go into one set and there is no line. The
 * labels are added one by one and then placed together by PlaceLabels.
 */
#include "charts/AhChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCursor>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

#include "charts/ChartLabel.h"
#include "charts/ChartStyle.h"

namespace {

// Room above the highest bar for its value.
constexpr double kHeadroom = 1.3;

// Gives a new bar set its fill colour and a border drawn darker by Qt's factor 130, so that
// neighbouring bars of one colour stay apart.
QBarSet* Bars(const QString& name, const QColor& color) {
  auto* set = new QBarSet(name);
  set->setColor(color);
  set->setBorderColor(color.darker(130));
  return set;
}

// What the report says of a bar.
QString BarText(const TAhBar& bar) {
  // For example number 3 with ahText "41.5" and percentText "83 %" gives "3: 41.5 Ah, 83 %"; an
  // empty percentText leaves just "3: 41.5 Ah".
  QString text = QString("%1: %2 Ah").arg(bar.number).arg(QString::fromStdString(bar.ahText));
  if (!bar.percentText.empty()) text += ", " + QString::fromStdString(bar.percentText);
  return text;
}

}  // namespace

QString TAhChart::CapacityName(const TAhChartData& data) {
  return QString("Nominal capacity %1 Ah").arg(QString::fromStdString(data.capacityText));
}

TAhChart::TAhChart(ChartPlace place, QGraphicsItem* parent) : TLabelledChart(place, parent) {}

void TAhChart::Show(const TAhChartData& data) {
  Clear();
  SetChartTitle(
      *this, place_,
      QString::fromStdString("Ah counters for the last 32 chargings, " + data.chargerType));
  // A capacity of zero or less counts as unknown: there is then only one set, named kChargeName,
  // and no capacity line.
  const bool capacity = data.nominalCapacity > 0;

  // Two sets stacked, each bar in one of them, so that the colour tells above
  // from below and every bar keeps its place.
  auto* series = new QStackedBarSeries;
  QBarSet* upTo = Bars(capacity ? kUpToCapacityName : kChargeName, kBelowCapacityColor);
  QBarSet* above = capacity ? Bars(kAboveCapacityName, kAboveCapacityColor) : nullptr;
  QStringList numbers;
  // The axis top starts at the capacity, so the line stays in view when every bar is lower:
  // capacity 50 with a highest bar of 40 gives 50 × 1.3 = 65 before the nice numbers.
  double top = data.nominalCapacity;
  for (const TAhBar& bar : data.bars) {
    numbers << QString::number(bar.number);
    *upTo << (bar.aboveCapacity ? 0.0 : bar.ah);
    if (above) *above << (bar.aboveCapacity ? bar.ah : 0.0);
    top = std::max(top, bar.ah);
  }
  series->append(upTo);
  if (above) series->append(above);
  series->setBarWidth(0.7);
  addSeries(series);

  auto* chargings = new QBarCategoryAxis;
  chargings->append(numbers);
  chargings->setTruncateLabels(false);  // "10" to "32" fit their bars
  chargings->setTitleText("Charging (1 = the last, 2 = the last but one, ...)");
  auto* ah = new QValueAxis;
  ah->setTitleText("Charge [Ah]");
  // With no capacity and every bar at zero, top is 0, and the range falls back to 0 .. 1.
  ah->setRange(0, top > 0 ? top * kHeadroom : 1);
  ah->applyNiceNumbers();
  ah->setLabelFormat("%.2f");
  addAxis(chargings, Qt::AlignBottom);
  addAxis(ah, Qt::AlignLeft);
  series->attachAxis(chargings);
  series->attachAxis(ah);

  if (capacity) {
    auto* line = new QLineSeries;
    line->setName(CapacityName(data));
    line->setPen(QPen(kCapacityColor, 2, Qt::DashLine));
    // Across the whole width: the categories lie at 0 .. 31.
    line->append(-0.5, data.nominalCapacity);
    // The line runs from the left edge of the first category to the right edge of the last one,
    // half a category beyond each centre.
    line->append(kAhRingEntries - 0.5, data.nominalCapacity);
    addSeries(line);
    line->attachAxis(chargings);
    line->attachAxis(ah);
  }

  for (size_t i = 0; i < data.bars.size(); ++i) {
    const TAhBar& bar = data.bars[i];
    // Bars of zero or less get no label, as there is no bar top to stand on.
    if (bar.ah <= 0) continue;
    TChartLabel& label = AddLabel(*series, {static_cast<double>(i), bar.ah},
                                  QString::fromStdString(bar.ahText), Qt::AlignRight);
    label.setRotation(-90);  // upwards from the top of the bar
  }
  PlaceLabels();

  // The bars are copied into the lambda, so the tooltips keep working after the caller's data is
  // gone; an index outside them, or leaving a bar, hides the tooltip.
  const auto bars = data.bars;
  connect(series, &QAbstractBarSeries::hovered, this, [bars](bool entered, int index) {
    if (entered && index >= 0 && index < static_cast<int>(bars.size()))
      QToolTip::showText(QCursor::pos(), BarText(bars[static_cast<size_t>(index)]));
    else
      QToolTip::hideText();
  });
}
