#pragma once

#include <QWidget>
#include <memory>

#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"

class QLabel;
class TConditionEditor;
class TGeneralControls;
class TOptionsEditor;
class TPhaseGrid;
class TPhaseTable;
class TSwitchList;

// The "Parameters" page: the general charger parameters (`GB1`) above the
// charging phase table (`Pars`). Every control is a view of the image inside
// `fields`; typed values reach the image through the field machinery, and
// every message goes through `ui`.
class TParametersPage : public QWidget {
  Q_OBJECT

 public:
  TParametersPage(TFieldEditor& fields, TUserInterface& ui, QWidget* parent = nullptr);
  ~TParametersPage() override;

  // Shows the image in every control; nothing when the image is not valid.
  void RefreshPage();
  // Commits what is typed and not yet committed: P2..P10, then the grid.
  void UpdateParameters();
  void SetColWidths();
  // The Edit menu's "Insert charging phase" and "Delete charging phase", at
  // the grid's current column.
  void InsertChargingPhase();
  void DeleteChargingPhase();
  // The controls are disabled while the access is restricted, and the hint
  // above them says what unlocks them.
  void SetReadOnly(bool restricted);
  void SetReadOnlyHint(const QString& text);
  // The charger type selector is enabled together with the "New" commands.
  void SetChargerTypeEnabled(bool enabled);
  // Puts `widget` under the phase table, where it takes the spare height.
  void AddBelowTable(QWidget* widget);

 signals:
  // The page was synchronised with its reference copy: `modified` may have changed.
  void Edited();
  // A typed value was not taken as typed: what the field kept, for the status line.
  void StatusMessage(const QString& text);
  // The page shows the image anew (RefreshPage).
  void Shown();

 private:
  TFieldEditor& fields_;
  QLabel* readOnlyHint_;
  TGeneralControls* general_;
  TPhaseGrid* grid_;
  TSwitchList* switchList_;
  TConditionEditor* condition_;
  TOptionsEditor* options_;
  std::unique_ptr<TPhaseTable> table_;
};
