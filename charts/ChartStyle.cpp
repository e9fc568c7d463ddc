/*
 * Applies the shared chart look and sets titles by place. The legend sits at the bottom only in a
 * window, and a title appears only on paper.
 */
#include "charts/ChartStyle.h"

#include <QChart>
#include <QLegend>

void ApplyChartStyle(QChart& chart, ChartPlace place) {
  chart.setTheme(QChart::ChartThemeLight);
  chart.setBackgroundRoundness(0);
  chart.setMargins(QMargins(4, 4, 4, 4));
  chart.setAnimationOptions(QChart::NoAnimation);
  chart.legend()->setAlignment(place == ChartPlace::window ? Qt::AlignBottom : Qt::AlignTop);
  QFont title = chart.titleFont();
  title.setBold(true);
  chart.setTitleFont(title);
}

void SetChartTitle(QChart& chart, ChartPlace place, const QString& title) {
  chart.setTitle(place == ChartPlace::paper ? title : QString());
}
