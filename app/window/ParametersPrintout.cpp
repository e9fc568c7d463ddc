/*
 * Builds the HTML the Parameters page prints from, with every text HTML-escaped. The general
 * parameters go into rows of `kGeneralColumns` label/value pairs, and the charger type is always
 * the last pair. A bordered grid follows, with one column per phase and one row per row title.
 * `ParametersPrintHtml` puts the source line and the report date above both tables.
 */
#include "app/window/ParametersPrintout.h"

#include <QLocale>

#include "editor/fields/Fields.h"
#include "model/ChargerTypes.h"

namespace {

// General parameters per printed row: two pairs of label and value, named as
// messages name them, out of the rows of the page.
constexpr int kGeneralColumns = 2;

// Escapes the text so that a `<` or `&` in a label or value prints as itself and does not become
// markup.
QString Html(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

// Wraps already escaped HTML in one cell: `td` by default, or `th` for the phase table's header
// row.
QString Cell(const QString& html, const char* tag = "td") {
  return QString("<%1>%2</%1>").arg(tag, html);
}

// A label and its value, each on one line.
QString Pair(const std::string& label, const std::string& value) {
  return "<td style='white-space: nowrap'>" + Html(label) +
         "</td><td style='white-space: nowrap'><b>" + Html(value) + "</b></td>";
}

QString GeneralTable(const TParametersView& view) {
  QStringList cells;
  // One pair for each general control id from 0 to `kGeneralControls - 1`, then the charger type.
  // With five pairs, rows hold 2, 2 and 1 cells; `mid` simply returns fewer at the end.
  for (int id = 0; id < kGeneralControls; ++id)
    cells << Pair(FieldLabel(id, view.chargerTypeEntry), view.general[id]);
  cells << Pair(kChargerTypeLabel, ChargerTypeEntry(view.chargerTypeEntry));
  QString rows;
  for (int first = 0; first < cells.size(); first += kGeneralColumns)
    rows += "<tr>" + cells.mid(first, kGeneralColumns).join("") + "</tr>";
  return "<table cellspacing=0 cellpadding=3>" + rows + "</table>";
}

QString PhaseTable(const TParametersView& view) {
  // The header row's first cell is `ROW_TITLES[0]`; each phase then gets `PhaseHeader(1)`,
  // `PhaseHeader(2)` and so on, numbered from 1.
  QString rows = "<tr>" + Cell(Html(ROW_TITLES[0]), "th");
  for (size_t column = 1; column <= view.phases.size(); ++column)
    rows += Cell(Html(PhaseHeader(static_cast<int>(column))), "th");
  rows += "</tr>";
  // Data rows use `ROW_TITLES[1..kGridRows]`, but each phase's cells are zero-based, so row `r`
  // reads `cells[r - 1]`.
  for (int row = 1; row <= kGridRows; ++row) {
    rows += "<tr>" + Cell(Html(ROW_TITLES[row]));
    for (const auto& cells : view.phases) rows += Cell(Html(cells[row - 1]));
    rows += "</tr>";
  }
  return "<table border=1 cellspacing=0 cellpadding=4 width=100% "
         "style='border-collapse: collapse; font-size: 9pt'>" +
         rows + "</table>";
}

}  // namespace

QString ParametersPrintHtml(const TParametersView& view, const QString& sourceLine,
                            const QDateTime& when) {
  const QLocale locale;
  // The date follows the user's locale in short form, and the time is always 24-hour `HH:mm:ss`.
  const QString date =
      locale.toString(when.date(), QLocale::ShortFormat) + "   " + when.time().toString("HH:mm:ss");
  return "<p>" + sourceLine.toHtmlEscaped() + "<br>Date of report: " + date + "</p>" +
         "<h3>Battery Charger Parameters</h3>" + GeneralTable(view) + "<p></p>" + PhaseTable(view);
}
