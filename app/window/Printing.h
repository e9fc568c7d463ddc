#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

#include "editor/fields/ParametersView.h"

class QChart;
class QPrinter;

// What a report printout holds: a blank line, an empty one, the header with the
// file name and "date time", two empty lines, then every report line behind a
// tab and a blank. A tab between date and time could print as no gap at all.
QString ReportPrintText(const QString& fileName, const QString& reportText, const QDateTime& when);

// Prints a report page as one job titled "tav" in the report font, with
// `chart`, if any, under the text.
void PrintReport(QPrinter& printer, const QString& text, const QFont& font,
                 QChart* chart = nullptr);

// Prints the Parameters page as ParametersPrintHtml draws it, with the chart of
// the program under the phase table. False when the job failed.
bool PrintParameters(QPrinter& printer, const TParametersView& view, QChart& chart,
                     const QString& sourceLine, const QDateTime& when);
