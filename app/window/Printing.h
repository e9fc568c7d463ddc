#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

class QPrinter;
class QWidget;

// What a report printout holds: a blank line, an empty one, the header with the
// file name and "date time", two empty lines, then every report line behind a
// tab and a blank. A tab between date and time could print as no gap at all.
QString ReportPrintText(const QString& fileName, const QString& reportText, const QDateTime& when);

// Prints a report page as one job titled "tav" in the report font.
void PrintReport(QPrinter& printer, const QString& text, const QFont& font);

// Prints a picture of `window` scaled to the page, under the date line and the
// line that says where the data came from. False when the picture could not be
// drawn (the job is then aborted).
bool PrintForm(QPrinter& printer, QWidget& window, const QString& sourceLine,
               const QDateTime& when);
