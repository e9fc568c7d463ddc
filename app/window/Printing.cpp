#include "app/window/Printing.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

QString ReportPrintText(const QString& fileName, const QString& reportText, const QDateTime& when) {
  const QLocale locale;
  const QString header = "\t " + fileName + "\t\t" +
                         locale.toString(when.date(), QLocale::ShortFormat) + " " +
                         when.time().toString("HH:mm:ss");
  QStringList lines = {" ", "", header, "", ""};
  for (const QString& line : reportText.split('\n')) lines << "\t " + line;
  return lines.join('\n');
}

void PrintReport(QPrinter& printer, const QString& text, const QFont& font) {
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
  document.print(&printer);
}

bool PrintForm(QPrinter& printer, QWidget& window, const QString& sourceLine,
               const QDateTime& when) {
  printer.setPageOrientation(QPageLayout::Portrait);
  const QPixmap picture = window.grab();
  QPainter painter;
  if (picture.isNull() || window.width() <= 0 || !painter.begin(&printer)) return false;
  const int pageWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  const int margin = pageWidth / 10;
  const int width = static_cast<int>(0.8 * pageWidth);
  const int height =
      static_cast<int>(static_cast<qint64>(width) * window.height() / window.width());
  painter.drawPixmap(QRect(margin, 2 * margin, width, height), picture);
  painter.setFont(QFont("Arial", 10));
  const QLocale locale;
  painter.drawText(margin, static_cast<int>(1.5 * margin),
                   "Date of report: " + locale.toString(when.date(), QLocale::ShortFormat) + "   " +
                       when.time().toString("HH:mm:ss"));
  painter.drawText(margin, static_cast<int>(1.2 * margin), sourceLine);
  return painter.end();
}
