#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/fields/FieldEditor.h"

// Labels of the general controls P1 .. P11, with their unit labels.
struct TGeneralLabel {
  const char* label;
  const char* unit;
};
inline constexpr int kGeneralControls = 11;
// Index = field id 0..10 (P1, P2, P3, P4, P5, Pb, P6, P7, P8, P9, P10).
extern const std::array<TGeneralLabel, kGeneralControls> GENERAL_LABELS;
inline constexpr char kChargerTypeLabel[] = "Charger type";

// Row titles of the phase table, row 0 ("Parameter") to row 7.
extern const std::array<const char*, 8> ROW_TITLES;
std::string PhaseHeader(int column);  // " Phase 1"

// The label of the battery type control, which depends on the charger type.
const char* BatteryTypeLabel(int chargerType);

// A field as messages name it, out of its row: "Max. voltage [V]",
// "Phase 2 Max. charg. voltage [V]".
std::string FieldLabel(int fieldId, int chargerType);

// Everything the "Parameters" page shows, rendered in the order of a refresh.
struct TParametersView {
  std::array<std::string, kGeneralControls> general;  // RenderField(0..10)
  int chargerTypeEntry = 0;
  std::vector<std::array<std::string, 7>> phases;  // phase columns, rows 1..7
  std::string batteryTypeLabel;
};

// The refresh of the page; nothing for an image that is not valid. A set taken
// in for showing is normalised first (NormalizeShownSet).
std::optional<TParametersView> RenderParametersPage(const TFieldEditor& fields);

// Commits the texts of the general controls as leaving each of them would, in
// the order P2, P3, P4, P5, P6, P7, P8, P9, P10 (the battery type is not among
// them). `texts` is indexed by field id.
void CommitGeneralTexts(TFieldEditor& fields,
                        const std::array<std::string, kGeneralControls>& texts);
