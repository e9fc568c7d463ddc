#include "app/window/Printing.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "app/window/ParametersPrintout.h"
#include "charts/ChartTextObject.h"

namespace {
// A chart's width on paper: within the text width of A4 and of Letter alike.
constexpr qreal kChartWidthPoints = 470;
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
  document.setDefaultFont(fixed);
  // A line of the printout is never broken, the header's date and time included.
  QTextOption lines = document.defaultTextOption();
  lines.setWrapMode(QTextOption::NoWrap);
  document.setDefaultTextOption(lines);
  document.setPlainText(text);
  if (chart) AppendChart(document, *chart, kChartWidthPoints);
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
