#include "charts/ProgramChart.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

#include "charts/ChartLabel.h"
#include "charts/ChartStyle.h"

namespace {

// Room above the highest limit for the switch conditions and the value texts.
constexpr double kHeadroom = 1.35;
// A minimum this far up the current axis has room for its text under its line.
constexpr double kRoomUnderMinimum = 0.15;

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

double Highest(const TPolyline& line) {
  double top = 0;
  for (const TChartPoint& point : line) top = std::max(top, point.y);
  return top;
}

QValueAxis* ValueAxis(const QString& title, double top, int decimals) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  // A set of zeros still gets an axis to draw on.
  axis->setRange(0, top > 0 ? top * kHeadroom : 1);
  axis->applyNiceNumbers();
  axis->setLabelFormat(QString("%.%1f").arg(decimals));
  return axis;
}

QLineSeries* Line(const TPolyline& points, const QString& name, const QPen& pen) {
  auto* series = new QLineSeries;
  series->setName(name);
  for (const TChartPoint& point : points) series->append(point.x, point.y);
  series->setPen(pen);
  return series;
}

// The x axis: one category per phase, its notes under its name.
QCategoryAxis* PhaseAxis(const TProgramChartData& data) {
  auto* axis = new QCategoryAxis;
  axis->setRange(0, static_cast<double>(data.phases.size()));
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
  for (const TProgramPhase& phase : data.phases) {
    QString label = QString("<b>Phase %1</b>").arg(phase.number);
    for (const std::string& note : PhaseNotes(phase))
      label += "<br><small>" + FromUtf8(note).toHtmlEscaped() + "</small>";
    axis->append(label, phase.number);
  }
  // The category ends are the phase boundaries.
  axis->setGridLinePen(QPen(kBoundaryColor, 1.2, Qt::DashLine));
  return axis;
}

}  // namespace

TProgramChart::TProgramChart(ChartPlace place, QGraphicsItem* parent)
    : TLabelledChart(place, parent) {
  // The value texts say V, A and "min.", in the colours of their lines: on a
  // page, where height is short, the legend would only repeat them.
  legend()->setVisible(place == ChartPlace::paper);
}

void TProgramChart::Show(const std::optional<TProgramChartData>& data) {
  Clear();
  if (!data || data->phases.empty()) {
    SetChartTitle(*this, place_, "Charging program: no parameters");
    return;
  }
  SetChartTitle(*this, place_, FromUtf8("Charging program, " + data->chargerType));

  auto* phases = PhaseAxis(*data);
  auto* volts = ValueAxis("Voltage [V]", Highest(data->maxVoltage), 2);
  auto* amps = ValueAxis("Current [A]", Highest(data->maxCurrent), data->currentDecimals);
  volts->setLinePenColor(kVoltageColor);
  volts->setLabelsColor(kVoltageColor);
  amps->setLinePenColor(kMaxCurrentColor);
  amps->setLabelsColor(kMaxCurrentColor);
  amps->setGridLineVisible(false);
  addAxis(phases, Qt::AlignBottom);
  addAxis(volts, Qt::AlignLeft);
  addAxis(amps, Qt::AlignRight);

  auto add = [&](QLineSeries* series, QValueAxis* axis) {
    addSeries(series);
    series->attachAxis(phases);
    series->attachAxis(axis);
    return series;
  };
  auto* voltage = add(Line(data->maxVoltage, kMaxVoltageName, QPen(kVoltageColor, 2.5)), volts);
  auto* maxCurrent =
      add(Line(data->maxCurrent, kMaxCurrentName, QPen(kMaxCurrentColor, 2.5)), amps);
  std::vector<QLineSeries*> minCurrent;
  for (const TPolyline& run : data->minCurrent) {
    minCurrent.push_back(
        add(Line(run, kMinCurrentName, QPen(kMinCurrentColor, 2, Qt::DashLine)), amps));
    // One entry in the legend for all runs.
    if (minCurrent.size() > 1) legend()->markers(minCurrent.back()).front()->setVisible(false);
  }

  // Each step carries its value as the page shows it. The voltage and the
  // maximum current sit over their lines at different places of the phase, as
  // the lines may lie close; the minimum from the phase's start, under its line
  // where there is room.
  const auto stepTexts = [&](QLineSeries& series, const TPolyline& line, double where, auto text,
                             auto side) {
    for (size_t i = 0; i + 1 < line.size(); i += 2) {
      const TProgramPhase& phase = data->phases.at(static_cast<size_t>(line[i + 1].x) - 1);
      AddLabel(series, {line[i].x + where, line[i].y}, FromUtf8(text(phase)), side(line[i].y))
          .SetColor(series.pen().color());
    }
  };
  const auto above = [](double) { return Qt::Alignment(Qt::AlignTop); };
  const auto minimumSide = [&](double y) {
    return Qt::AlignRight | (y > amps->max() * kRoomUnderMinimum ? Qt::AlignBottom : Qt::AlignTop);
  };
  stepTexts(
      *voltage, data->maxVoltage, 0.3, [](auto& p) { return p.maxVoltage + " V"; }, above);
  stepTexts(
      *maxCurrent, data->maxCurrent, 0.7, [](auto& p) { return p.maxCurrent + " A"; }, above);
  for (size_t i = 0; i < minCurrent.size(); ++i)
    stepTexts(
        *minCurrent[i], data->minCurrent[i], 0.02,
        [](auto& p) { return "min. " + *p.minCurrent + " A"; }, minimumSide);

  // What ends a phase, at the top of its boundary, inside the phase.
  for (const TPhaseBoundary& boundary : data->boundaries)
    AddLabel(*voltage, {boundary.x, volts->max()}, FromUtf8(boundary.label),
             Qt::AlignLeft | Qt::AlignBottom);
  PlaceLabels();
}
