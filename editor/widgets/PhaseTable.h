#pragma once

#include <QObject>
#include <cstdint>

#include "base/UserInterface.h"
#include "editor/fields/FieldEditor.h"
#include "editor/fields/ParametersView.h"
#include "editor/widgets/PhaseGrid.h"

class TConditionEditor;
class TOptionsEditor;
class TSwitchList;

// The handlers of the charging phase table: what selecting a cell, typing into
// the grid and leaving it do to the page, and the three helpers over the grid
// (the switch condition list in row 5, the conditional execution panel in row 6
// and the options panel in row 7), of which at most one is visible.
class TPhaseTable : public QObject, public TGridKeyHandler {
  Q_OBJECT

 public:
  TPhaseTable(TFieldEditor& fields, TUserInterface& ui, TPhaseGrid& grid, TSwitchList& switchList,
              TConditionEditor& condition, TOptionsEditor& options);
  ~TPhaseTable() override;

  // The cells of a refresh.
  void Show(const TParametersView& view);
  // Leaving the grid: the current cell's text is committed.
  void CommitCurrentCell();

  bool GridKeyTyped(QKeyEvent& event) override { return GridKeyPressed(event); }
  void GridLeft() override { CommitCurrentCell(); }
  bool OpenHelper() override;

 signals:
  // A handler has synchronised the page with its reference copy.
  void Edited();
  // The whole page is to be shown again.
  void RefreshRequested();
  // A typed value was not taken as typed: what the cell kept, for the status line.
  void StatusMessage(const QString& text);

 private:
  struct TCell {
    int column = 0;
    int row = 0;
    bool operator==(const TCell&) const = default;
  };

  void EnterCell(int column, int row);
  bool GridKeyPressed(QKeyEvent& key);
  void SwitchConditionChosen(int entry);
  void SwitchListKeyDown(int key);
  void SwitchListTab(bool forward);
  void SPCboxCancel();
  void AcceptConditionPanel();
  void CancelConditionPanel();
  void AcceptOptionsPanel();
  void CancelOptionsPanel();

  void PlaceHelpers(TCell cell);
  // The cell's tooltip: its range, and for a helper's cell how to open it.
  QString ToolTip(TCell cell);
  // Hides a helper, the focus going back to the grid if the helper held it.
  void Hide(QWidget& helper);
  bool IsPhaseCell(TCell cell) const;
  TCell Current() const;
  void Render(TCell cell);
  // Parses the cell's text into the page and shows what was stored.
  void Commit(TCell cell);
  // The power check of a phase column after its voltage or current changed.
  void CheckPower(int column);
  std::uint8_t& PhaseRecordByte(int column, int byte);

  TFieldEditor& fields_;
  TUserInterface& ui_;
  TPhaseGrid& grid_;
  TSwitchList& switchList_;
  TConditionEditor& condition_;
  TOptionsEditor& options_;
  // The cell selected before the current one.
  TCell lastCell_;
  // The last key handled by the grid was "+".
  bool lastKeyPlus_ = false;
};
