/*
 * Supplies the texts of the Parameters page and renders the page from a field editor. The two
 * tables hold the labels as the page shows them, and FieldLabel joins them into names that stand
 * alone in messages. RenderParametersPage fills a view with the general fields and one column of
 * cells per phase in use. CommitGeneralTexts goes the other way and parses control texts back into
 * the editor's image.
 */
#include "editor/fields/ParametersView.h"

#include "editor/fields/Fields.h"

const std::array<TGeneralLabel, kGeneralControls> GENERAL_LABELS = {{
    {"Charging Phases", ""},
    {"Aut. restart charging", "days"},
    {"or  Ub <", "V"},
    {"Min. start volt. [V]", ""},
    {"Voltage drop comp.[V]", ""},
    {"Battery type", ""},
    {"Temp. compensation", "mV/\u00B0C (0=OFF)"},
    {"Max. voltage", "V"},
    {"Batt. temperature from", "\u00B0C"},
    {"to", "\u00B0C"},
    {"Discharg. table from", "V"},
}};

const std::array<const char*, 8> ROW_TITLES = {"Parameter",
                                               "Max. charg. voltage [V]",
                                               "Min. charg. current [A]",
                                               "Max. charg. current [A]",
                                               "Time limit [h:min]",
                                               "Switch phases at",
                                               "Cond. phase exec after",
                                               "L=LED, A=Ah meass..."};

std::string PhaseHeader(int column) {
  return " Phase " + std::to_string(column);
}

const char* BatteryTypeLabel(int chargerType) {
  return chargerType < 18 ? "Battery type" : "Options";
}

std::string FieldLabel(int fieldId, int chargerType) {
  if (fieldId >= kFirstCellField) {
    // Cell ids run through all phases of one row before the next row starts: offset kPhaseMax + 1
    // gives column 2, row 2, "Phase 2 Min. charg. current [A]". Row counts from 1, so the
    // "Parameter" title is never used here.
    const int column = (fieldId - kFirstCellField) % kPhaseMax + 1;
    const int row = (fieldId - kFirstCellField) / kPhaseMax + 1;
    return "Phase " + std::to_string(column) + " " + ROW_TITLES[row];
  }
  // The battery type control has no unit, and its label follows the charger type.
  if (fieldId == 5) return BatteryTypeLabel(chargerType);
  // "or  Ub <" and "to" say little out of their rows.
  const std::string label = fieldId == 2   ? "Aut. restart charging or Ub <"
                            : fieldId == 9 ? "Batt. temperature to"
                                           : GENERAL_LABELS[fieldId].label;
  // The unit is appended to the joined labels too, so id 2 gives "Aut. restart charging or Ub <
  // [V]".
  const std::string unit = GENERAL_LABELS[fieldId].unit;
  return unit.empty() ? label : label + " [" + unit + "]";
}

std::optional<TParametersView> RenderParametersPage(const TFieldEditor& fields) {
  const TParameters& image = fields.Image();
  if (!image.valid) return std::nullopt;
  TParametersView view;
  // All eleven general fields are rendered, including the phase count and the battery type. Only
  // phases up to phaseCount get a column.
  for (int id = 0; id < kGeneralControls; ++id) view.general[id] = fields.RenderField(id);
  view.chargerTypeEntry = image.ChargerTypeIndex();
  for (int column = 1; column <= image.phaseCount; ++column) {
    auto& cells = view.phases.emplace_back();
    for (int row = 1; row <= kGridRows; ++row)
      cells[row - 1] = fields.RenderField(CellField(column, row));
  }
  view.batteryTypeLabel = BatteryTypeLabel(image.ChargerTypeIndex());
  return view;
}

void CommitGeneralTexts(TFieldEditor& fields,
                        const std::array<std::string, kGeneralControls>& texts) {
  // Ids 0 (phase count) and 5 (battery type) are not parsed here. The reference is synced after
  // each parse, not once at the end.
  for (int id : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
    fields.ParseField(id, texts[id]);
    fields.Image().SyncReference();
  }
}
