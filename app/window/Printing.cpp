#include "app/window/Printing.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "app/window/ParametersPrintout.h"
#include "charts/ChartPainting.h"
#include "charts/ChartTextObject.h"

namespace {
// A chart's width on paper: within the text width of A4 and of Letter alike.
constexpr qreal kChartWidthPoints = 470;
// Flatter than this a chart is hard to read; a report font smaller than this
// too.
constexpr qreal kFlattestChartPoints = 170;
constexpr qreal kSmallestReportPoints = 6;

// The height, in points, of a chart as wide as the page's text under `lines`
// lines of `font` on one page, within the margins the text document prints
// with (2 cm on each side, and two lines for the page number and the chart's
// paragraph). Where even the flattest chart does not fit, `font` is made
// smaller until it does; where that would make it too small, the chart keeps
// its shape and goes on the next page (0).
qreal FitChartUnder(qsizetype lines, QFont& font, QPrinter& printer) {
  const qreal dpi = printer.resolution();
  const qreal body =
      printer.pageLayout().paintRectPixels(printer.resolution()).height() - 2 * (2 / 2.54) * dpi;
  const auto textHeight = [&](const QFont& f) {
    return qreal(lines + 2) * QFontMetricsF(f, &printer).lineSpacing();
  };
  const qreal shapeHeight =
      kChartWidthPoints * kChartLayoutSize.height() / kChartLayoutSize.width();
  // A little room spare: the layout rounds every line.
  const qreal roomPoints = (body - textHeight(font)) * 0.97 * 72 / dpi;
  if (roomPoints >= shapeHeight) return 0;
  if (roomPoints >= kFlattestChartPoints) return roomPoints;
  const qreal scale = (body * 0.97 - kFlattestChartPoints * dpi / 72) / textHeight(font);
  if (font.pointSizeF() <= 0 || font.pointSizeF() * scale < kSmallestReportPoints) return 0;
  font.setPointSizeF(font.pointSizeF() * scale);
  return kFlattestChartPoints;
}
}  // namespace

QString ReportPrintText(const QString& fileName, const QString& reportText, const QDateTime& when) {
  const QLocale locale;
  const QString header = "\t " + fileName + "\t\t" +
                         locale.toString(when.date(), QLocale::ShortFormat) + " " +
                         when.time().toString("HH:mm:ss");
  QStringList lines = {" ", "", header, "", ""};
  for (const QString& line : reportText.split('\n')) lines << "\t " + line;
  return lines.join('\n');
}

void PrintReport(QPrinter& printer, const QString& text, const QFont& font, QChart* chart) {
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName("tav");
  QTextDocument document;
  document.setDocumentMargin(0);
  // The report font, made smaller where the longest line would not fit the
  // page, so that no report line is broken.
  QFont fixed = font;
  fixed.setFixedPitch(true);
  const qreal pageWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  qreal widest = 0;
  for (QString line : text.split('\n'))
    widest = std::max(
        widest,
        QFontMetricsF(fixed, &printer).horizontalAdvance(line.replace('\t', QString(12, ' '))));
  if (widest > pageWidth && fixed.pointSizeF() > 0)
    fixed.setPointSizeF(std::max(4.0, fixed.pointSizeF() * pageWidth / widest * 0.9));
  // The Ah chart stays on the page of its report.
  const qreal chartHeight = chart ? FitChartUnder(text.count('\n') + 1, fixed, printer) : 0;
  document.setDefaultFont(fixed);
  // A line of the printout is never broken, the header's date and time included.
  QTextOption lines = document.defaultTextOption();
  lines.setWrapMode(QTextOption::NoWrap);
  document.setDefaultTextOption(lines);
  document.setPlainText(text);
  if (chart) AppendChart(document, *chart, kChartWidthPoints, chartHeight);
  document.print(&printer);
}

bool PrintParameters(QPrinter& printer, const TParametersView& view, QChart& chart,
                     const QString& sourceLine, const QDateTime& when) {
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName("tav");
  QTextDocument document;
  document.setDefaultFont(QFont("Arial", 10));
  document.setHtml(ParametersPrintHtml(view, sourceLine, when));
  AppendChart(document, chart, kChartWidthPoints);
  document.print(&printer);
  return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}
