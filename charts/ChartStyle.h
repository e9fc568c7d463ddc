#pragma once

#include <QColor>
#include <QString>

class QChart;

// The look shared by the charts, whatever draws them: window, printout or file.
inline const QColor kVoltageColor{0x1f, 0x5f, 0xbf};
inline const QColor kMaxCurrentColor{0xc8, 0x28, 0x28};
inline const QColor kMinCurrentColor{0xe0, 0x8a, 0x00};
inline const QColor kBoundaryColor{0x70, 0x70, 0x70};
inline const QColor kLabelBackground{255, 255, 255, 220};
inline const QColor kBelowCapacityColor{0x3a, 0x8f, 0x4a};
inline const QColor kAboveCapacityColor{0xd0, 0x6a, 0x10};
inline const QColor kCapacityColor{0x20, 0x20, 0x20};

// Where a chart is shown. A page of the window says what the chart is of and
// has little height to spare: no title there, the legend under the plot. On
// paper and in a file the chart has a title and the legend on top.
enum class ChartPlace { window, paper };

// White background, no rounded frame, no animation, the legend where `place`
// wants it.
void ApplyChartStyle(QChart& chart, ChartPlace place);

// The chart's title, where its place has one.
void SetChartTitle(QChart& chart, ChartPlace place, const QString& title);
