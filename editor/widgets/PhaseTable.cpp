/*
 * Drives the phase grid for the page: it is the grid's key handler, and it listens to the grid's
 * CellSelected signal and to the signals of the three helpers. Selecting a cell commits the cell
 * that was left and runs the power check when that cell held a voltage or current. It then places
 * the helper that belongs to the new cell. Typed text reaches the image through Commit and
 * EnterField, '+' and '-' step the stored value, and the helpers write their bytes straight into
 * the phase record. Handlers that change the image sync the reference copy and emit Edited, and
 * those whose change alters what other cells show also request a full refresh.
 */
#include "editor/widgets/PhaseTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "editor/fields/FieldEntry.h"
#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/fields/ShownSet.h"
#include "editor/widgets/ConditionEditor.h"
#include "editor/widgets/OptionsEditor.h"
#include "editor/widgets/SwitchList.h"

namespace {

bool IsPowerRow(int row) {
  return row == kMaxVoltageRow || row == kMaxCurrentRow;
}

// Characters that only go into the cell being typed.
bool IsNumberCharacter(const QString& text) {
  // A single digit or decimal separator; GridKeyPressed leaves such keys to the cell editor, so
  // they are typed into the text.
  return text.size() == 1 && (text[0].isDigit() || text[0] == '.' || text[0] == ',');
}

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

TPhaseTable::TPhaseTable(TFieldEditor& fields, TUserInterface& ui, TPhaseGrid& grid,
                         TSwitchList& switchList, TConditionEditor& condition,
                         TOptionsEditor& options)
    : fields_(fields),
      ui_(ui),
      grid_(grid),
      switchList_(switchList),
      condition_(condition),
      options_(options) {
  // The grid calls back here for typed keys, focus loss and Enter/F4; the destructor clears this
  // again.
  grid_.SetHandler(this);
  connect(&grid_, &TPhaseGrid::CellSelected, this, &TPhaseTable::EnterCell);
  connect(&switchList_, &TSwitchList::Chosen, this, &TPhaseTable::SwitchConditionChosen);
  connect(&switchList_, &TSwitchList::ArrowPressed, this, &TPhaseTable::SwitchListKeyDown);
  connect(&switchList_, &TSwitchList::Cancelled, this, &TPhaseTable::SPCboxCancel);
  connect(&switchList_, &TSwitchList::TabPressed, this, &TPhaseTable::SwitchListTab);
  connect(&condition_, &TConditionEditor::Accepted, this, &TPhaseTable::AcceptConditionPanel);
  connect(&condition_, &TConditionEditor::Cancelled, this, &TPhaseTable::CancelConditionPanel);
  connect(&options_, &TOptionsEditor::Accepted, this, &TPhaseTable::AcceptOptionsPanel);
  connect(&options_, &TOptionsEditor::Cancelled, this, &TPhaseTable::CancelOptionsPanel);
  // The helpers start hidden; PlaceHelpers shows the one that belongs to the cell being entered.
  switchList_.hide();
  condition_.hide();
  options_.hide();
}

TPhaseTable::~TPhaseTable() {
  grid_.SetHandler(nullptr);
}

void TPhaseTable::Show(const TParametersView& view) {
  // Only as many columns as the view has phases are filled; grid row r takes entry r - 1 of each
  // phase's texts.
  for (int column = 1; column <= static_cast<int>(view.phases.size()); ++column)
    for (int row = 1; row <= kGridRows; ++row) {
      grid_.SetCellText(column, row, QString::fromStdString(view.phases[column - 1][row - 1]));
      grid_.SetCellToolTip(column, row, ToolTip({column, row}));
    }
}

QString TPhaseTable::ToolTip(TCell cell) {
  const QString range =
      QString::fromStdString(FieldRangeText(fields_, CellField(cell.column, cell.row)));
  if (cell.row == kSwitchRow) return range + "\nEnter or F4 opens the list";
  // Row 6 of phase 1 has no panel, so its tooltip gives only the range.
  if ((cell.row == kConditionRow && cell.column > 1) || cell.row == kOptionsRow)
    return range + "\nEnter or F4 opens the panel";
  return range;
}

TPhaseTable::TCell TPhaseTable::Current() const {
  return {grid_.Column(), grid_.Row()};
}

bool TPhaseTable::IsPhaseCell(TCell cell) const {
  // A cell must lie within both the image's phase count and the grid's columns. The default
  // lastCell_ {0, 0} is never a phase cell, so the first EnterCell commits nothing.
  return cell.column >= 1 && cell.column <= fields_.Image().phaseCount &&
         cell.column <= grid_.PhaseCount() && cell.row >= 1 && cell.row <= kGridRows;
}

std::uint8_t& TPhaseTable::PhaseRecordByte(int column, int byte) {
  // The column is 1-based, while PhaseOffset takes the 0-based phase, hence column - 1.
  return fields_.Image().page[PhaseOffset(column - 1, byte)];
}

void TPhaseTable::Render(TCell cell) {
  const int field = CellField(cell.column, cell.row);
  // What the cell shows is what the set holds.
  NormalizeShownField(fields_.Image(), field);
  grid_.SetCellText(cell.column, cell.row, QString::fromStdString(fields_.RenderField(field)));
}

void TPhaseTable::Commit(TCell cell) {
  const int field = CellField(cell.column, cell.row);
  const QString text = grid_.CellText(cell.column, cell.row);
  // A cell only passed over still shows what the page holds: it stores nothing.
  if (text.trimmed() == QString::fromStdString(fields_.RenderField(field)).trimmed()) return;
  // EnterField may keep a value other than the one typed. Its notice goes to the status line after
  // the cell shows what was stored.
  const auto notice = EnterField(fields_, field, text.toStdString());
  fields_.Image().SyncReference();
  Render(cell);
  if (notice) emit StatusMessage(QString::fromStdString(*notice));
}

void TPhaseTable::CheckPower(int column) {
  // lastKeyPlus_ tells the check whether the change came from a '+' step.
  const TPhasePowerResult power = fields_.CheckPhasePower(column - 1, lastKeyPlus_);
  if (power.message) ui_.ShowMessage(*power.message);
  // A message alone is shown without touching the image; only a changed result syncs, redraws both
  // power rows and emits Edited.
  if (!power.changed) return;
  // The lowered current is a change of the page like any other.
  fields_.Image().SyncReference();
  Render({column, kMaxVoltageRow});
  Render({column, kMaxCurrentRow});
  emit Edited();
}

void TPhaseTable::Hide(QWidget& helper) {
  // The focus is moved before hiding, so it never stays on a hidden widget.
  if (helper.isAncestorOf(QApplication::focusWidget())) grid_.setFocus();
  helper.hide();
}

void TPhaseTable::PlaceHelpers(TCell cell) {
  // The helpers are laid out in their parent's coordinates, so the cell's rectangle is shifted by
  // the grid's position within that parent.
  QWidget& page = *switchList_.parentWidget();
  const QRect rect =
      grid_.CellRect(cell.column, cell.row).translated(grid_.mapTo(&page, QPoint(0, 0)));
  const QRect gridRect = grid_.geometry();
  // A panel sits above its row, at the cell, as far inside the grid as it fits.
  auto placeAbove = [&](QWidget& panel) {
    panel.resize(panel.sizeHint());
    const int left =
        std::max(gridRect.left(), std::min(rect.left(), gridRect.right() + 1 - panel.width()));
    // The panel goes above the cell's top, or at the top of the parent when there is no room.
    panel.move(left, std::max(rect.top() - panel.height(), 0));
    panel.show();
    panel.raise();
  };

  if (cell.row == kSwitchRow) {
    // The list covers the switch cell itself and is at least as tall as its own preferred height.
    switchList_.setGeometry(rect.left(), rect.top(), rect.width(),
                            std::max(rect.height(), switchList_.sizeHint().height()));
    switchList_.ShowText(
        QString::fromStdString(fields_.RenderField(CellField(cell.column, cell.row))));
    switchList_.show();
    switchList_.raise();
    // Keys pressed while the switch cell is current therefore go to the list rather than the grid.
    switchList_.Box()->setFocus();
  } else {
    Hide(switchList_);
  }

  if (cell.row == kConditionRow && cell.column > 1) {
    condition_.Load(ConditionPanelFromCode(PhaseRecordByte(cell.column, PhaseByte::condition),
                                           fields_.Image().typeRecord->ampsPerCount,
                                           fields_.Format()));
    placeAbove(condition_);
  } else {
    Hide(condition_);
  }

  if (cell.row == kOptionsRow) {
    options_.Load(OptionsPanelFromFlags(PhaseRecordByte(cell.column, PhaseByte::flags)));
    placeAbove(options_);
  } else {
    Hide(options_);
  }
}

void TPhaseTable::EnterCell(int column, int row) {
  const TCell cell{column, row};
  if (!IsPhaseCell(cell)) return;
  grid_.horizontalScrollBar()->setValue(0);
  PlaceHelpers(cell);
  // The cell left behind is committed only when the cursor really moved, and never for row 5,
  // whose text only mirrors the list.
  if (cell != lastCell_ && IsPhaseCell(lastCell_) && lastCell_.row != kSwitchRow) {
    Commit(lastCell_);
    emit Edited();
  }
  // The power check runs whenever the previous cell was a voltage or current row, even when the
  // same cell was selected again by a click.
  if (IsPhaseCell(lastCell_) && IsPowerRow(lastCell_.row)) CheckPower(lastCell_.column);
  lastCell_ = cell;
}

bool TPhaseTable::GridKeyPressed(QKeyEvent& key) {
  const TCell cell = Current();
  if (!IsPhaseCell(cell)) return false;
  // Keys on the switch row are swallowed, so its text can never be typed over.
  if (cell.row == kSwitchRow) return true;
  // Escape closes any open panel and then, not consumed below, still reaches the grid's own editor
  // handling.
  if (key.key() == Qt::Key_Escape) {
    if (condition_.isVisible()) CancelConditionPanel();
    if (options_.isVisible()) CancelOptionsPanel();
  }
  const int field = CellField(cell.column, cell.row);
  // Reset for every key, so only a '+' handled just now marks the power check as a step up.
  lastKeyPlus_ = false;
  const QString typed = key.text();
  // Returning false lets the editor, or the table's AnyKeyPressed trigger, take the character.
  if (IsNumberCharacter(typed)) return false;

  bool consumed = true;
  if (typed == "+" || typed == "-") {
    // A step works on the stored value; what was being typed is dropped.
    grid_.DiscardEditor();
    lastKeyPlus_ = typed == "+";
    if (lastKeyPlus_)
      fields_.StepFieldUp(field);
    else
      fields_.StepFieldDown(field);
    fields_.Image().SyncReference();
    Render(cell);
  } else if (IsEnter(key)) {
    // The editor's text goes into the item first, so that Commit parses what was typed.
    grid_.CommitEditor();
    Commit(cell);
  } else {
    consumed = false;
  }
  // Every key on a voltage or current row that gets this far is followed by the power check,
  // whether it was consumed or not.
  if (IsPowerRow(cell.row)) CheckPower(cell.column);
  if (consumed) emit Edited();
  // Enter moves on as Tab would, after the commit and the power check.
  if (IsEnter(key)) grid_.MoveOnAsTab();
  return consumed;
}

void TPhaseTable::CommitCurrentCell() {
  const TCell cell = Current();
  if (!IsPhaseCell(cell)) return;
  grid_.CommitEditor();
  Commit(cell);
  if (IsPowerRow(cell.row)) CheckPower(cell.column);
  // Edited is emitted even when Commit stored nothing.
  emit Edited();
}

void TPhaseTable::SwitchConditionChosen(int entry) {
  const TCell cell = Current();
  if (!IsPhaseCell(cell) || cell.row != kSwitchRow) return;
  // at() throws std::out_of_range for an entry outside kSwitchListCodes.
  PhaseRecordByte(cell.column, PhaseByte::switchCondition) = kSwitchListCodes.at(entry);
  fields_.Image().SyncReference();
  Hide(switchList_);
  Render(cell);
  // The condition decides what rows 2 and 4 of the phase show.
  emit RefreshRequested();
  emit Edited();
}

void TPhaseTable::SwitchListKeyDown(int key) {
  const TCell cell = Current();
  grid_.setFocus();
  // Arrow keys in the list move the grid's cursor as they would in the grid, bounded by the last
  // row and the last phase.
  switch (key) {
    case Qt::Key_Down:
      if (cell.row < kGridRows) grid_.SetCell(cell.column, cell.row + 1);
      break;
    case Qt::Key_Up:
      if (cell.row > 1) grid_.SetCell(cell.column, cell.row - 1);
      break;
    case Qt::Key_Right:
      if (cell.column < grid_.PhaseCount()) grid_.SetCell(cell.column + 1, cell.row);
      break;
    case Qt::Key_Left:
      if (cell.column >= 3) grid_.SetCell(cell.column - 1, cell.row);
      break;
    default: break;
  }
  grid_.setFocus();
}

void TPhaseTable::SwitchListTab(bool forward) {
  // The list only shows the cell: leaving it stores nothing.
  grid_.setFocus();
  grid_.MoveOnAsTab(forward);
}

void TPhaseTable::SPCboxCancel() {
  Hide(switchList_);
  grid_.setFocus();
}

bool TPhaseTable::OpenHelper() {
  const TCell cell = Current();
  // Rows 5 and 7 of each phase and row 6 from phase 2 onwards have a helper.
  const bool hasHelper = cell.row == kSwitchRow || cell.row == kOptionsRow ||
                         (cell.row == kConditionRow && cell.column > 1);
  if (!IsPhaseCell(cell) || !hasHelper) return false;
  PlaceHelpers(cell);
  if (cell.row == kSwitchRow)
    switchList_.Box()->showPopup();  // the list has the focus already
  else if (cell.row == kConditionRow)
    condition_.FocusChoice();
  else
    options_.FocusChoice();
  return true;
}

void TPhaseTable::AcceptConditionPanel() {
  const TCell cell = Current();
  // The panel is hidden whatever the cell, so an accept for a cell that no longer qualifies only
  // closes it.
  Hide(condition_);
  // Phase 1 has no condition: its byte is the general temperature compensation.
  if (!IsPhaseCell(cell) || cell.row != kConditionRow || cell.column < 2) return;
  // Encoded with the same amps per count and format that PlaceHelpers used to load the panel.
  PhaseRecordByte(cell.column, PhaseByte::condition) = ConditionCodeFromPanel(
      condition_.Value(), fields_.Image().typeRecord->ampsPerCount, fields_.Format());
  Render(cell);
  fields_.Image().SyncReference();
  emit RefreshRequested();
  grid_.setFocus();
  emit Edited();
}

void TPhaseTable::CancelConditionPanel() {
  Hide(condition_);
  grid_.setFocus();
}

void TPhaseTable::AcceptOptionsPanel() {
  const TCell cell = Current();
  if (!IsPhaseCell(cell) || cell.row != kOptionsRow) return;
  // The panel's choices replace the whole flags byte of the phase.
  PhaseRecordByte(cell.column, PhaseByte::flags) = FlagsFromOptionsPanel(options_.Value());
  Render(cell);
  fields_.Image().SyncReference();
  Hide(options_);
  grid_.setFocus();
  emit RefreshRequested();
  emit Edited();
}

void TPhaseTable::CancelOptionsPanel() {
  Hide(options_);
  grid_.setFocus();
}
