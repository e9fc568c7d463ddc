/*
 * Implements the phase grid: a QTableWidget whose row 0 and column 0 are titles that cannot be
 * selected, and whose other cells are edited in place or through helpers. Keys go first to the
 * TGridKeyHandler set by SetHandler. The delegate's event filter passes typed characters from the
 * cell editor to KeyTyped and focus loss to FocusLost, and keyPressEvent also offers Enter, F4 and
 * Alt+Down to OpenHelper. moveCursor keeps the cursor out of the titles. CellSelected is emitted
 * on each change of the current cell and also on a repeated click on the same cell. The destructor
 * detaches the delegate and drops the handler, so editors that close late reach neither.
 */
#include "editor/widgets/PhaseGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "editor/fields/ParametersView.h"

namespace {

// A character the person typed, as opposed to a key that moves the cursor.
bool IsTyped(const QKeyEvent& event) {
  // Tab, Backtab and Delete can carry text but are left to the table's own handling. Arrow keys
  // carry no text and fail the emptiness test.
  const int key = event.key();
  return !event.text().isEmpty() && key != Qt::Key_Tab && key != Qt::Key_Backtab &&
         key != Qt::Key_Delete;
}

// The keys that open the helper of a cell, as they open a drop-down list.
bool OpensHelper(const QKeyEvent& event) {
  const int key = event.key();
  // Down opens a helper only with Alt held; plain Down still moves the cursor.
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 ||
         (key == Qt::Key_Down && event.modifiers() & Qt::AltModifier);
}

bool IsWithin(const QWidget* widget, const QWidget* ancestor) {
  // A null widget, meaning no focus anywhere, counts as outside.
  return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

TCellDelegate::TCellDelegate(TPhaseGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  // Kept in a QPointer, so OpenEditor returns null once Qt has deleted the editor.
  editor_ = QStyledItemDelegate::createEditor(parent, option, index);
  return editor_;
}

bool TCellDelegate::eventFilter(QObject* object, QEvent* event) {
  // A character the handler consumes never reaches the editor; '+', for example, steps the stored
  // value instead of being typed.
  if (grid_ && event->type() == QEvent::KeyPress &&
      grid_->KeyTyped(*static_cast<QKeyEvent*>(event)))
    return true;
  // The base handling of a focus loss runs before FocusLost, so it is complete before the handler
  // is told.
  const bool handled = QStyledItemDelegate::eventFilter(object, event);
  if (grid_ && event->type() == QEvent::FocusOut)
    grid_->FocusLost(*static_cast<QFocusEvent*>(event));
  return handled;
}

TPhaseGrid::TPhaseGrid(QWidget* parent) : QTableWidget(kRows, 1, parent) {
  delegate_ = new TCellDelegate(this);
  setItemDelegate(delegate_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // No editing on a click into the current cell: its delayed start would swallow
  // the keys typed right after the click.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::EditKeyPressed);
  setWordWrap(false);
  // The height fits all 8 rows of 28 pixels exactly (224 plus twice the frame), which is why the
  // vertical scroll bar is off.
  setFixedHeight(kRows * kRowHeight + 2 * frameWidth());
  // With 0 phases only the title column exists, filled with the row titles.
  SetPhaseCount(0);
}

TPhaseGrid::~TPhaseGrid() {
  // Editors closing while the grid goes away must not reach the handler.
  delegate_->Detach();
  handler_ = nullptr;
}

QTableWidgetItem* TPhaseGrid::Cell(int column, int row) {
  // QTableWidget::item takes (row, column). This helper uses the grid's column-first order and
  // creates the item on first use, so callers can set text or flags on any cell.
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  return cell;
}

void TPhaseGrid::SetPhaseCount(int phases) {
  const int before = columnCount();
  setColumnCount(phases + 1);
  // The titles cannot be selected: the cursor passes them by.
  const QBrush titleBackground = palette().button();
  const QBrush titleText = palette().buttonText();
  auto title = [&](int column, int row, const QString& text) {
    QTableWidgetItem* cell = Cell(column, row);
    cell->setText(text);
    cell->setFlags(Qt::NoItemFlags);
    cell->setBackground(titleBackground);
    cell->setForeground(titleText);
  };
  for (int row = 0; row < kRows; ++row) title(0, row, QString::fromUtf8(ROW_TITLES[row]));
  // Only columns added since the last call get a header and flags, and max(before, 1) skips the
  // title column. Going from 3 to 5 phases, before is 4, so columns 4 and 5 are filled. On
  // shrinking the loop does nothing.
  for (int column = std::max(before, 1); column < columnCount(); ++column) {
    title(column, 0, QString::fromStdString(PhaseHeader(column)));
    for (int row = 1; row < kRows; ++row) {
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Rows 1..4 are typed in place; rows 5..7 can be selected but not edited, so only the
      // helpers change them.
      if (row < kHelperRowFirst) flags |= Qt::ItemIsEditable;
      Cell(column, row)->setFlags(flags);
    }
  }
}

void TPhaseGrid::SetColWidths() {
  setColumnWidth(0, kTitleColumnWidth);
  const int phases = columnCount() - 1;
  if (phases < 1) return;
  // With a 1000 px viewport and 4 phases: (1000 - 200) / 4 = 200 px each. With 50 phases, 16 is
  // raised to 20 and the horizontal scroll bar appears.
  const int width =
      std::max(kMinPhaseColumnWidth, (viewport()->width() - kTitleColumnWidth) / phases);
  for (int column = 1; column <= phases; ++column) setColumnWidth(column, width);
}

QString TPhaseGrid::CellText(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void TPhaseGrid::SetCellText(int column, int row, const QString& text) {
  Cell(column, row)->setText(text);
}

void TPhaseGrid::SetCellToolTip(int column, int row, const QString& text) {
  Cell(column, row)->setToolTip(text);
}

QRect TPhaseGrid::CellRect(int column, int row) const {
  // visualRect is in viewport coordinates; adding the viewport's position, offset by the frame,
  // makes the rectangle relative to the grid widget.
  return visualRect(model()->index(row, column)).translated(viewport()->pos());
}

void TPhaseGrid::SetCell(int column, int row) {
  setCurrentCell(row, column);
}

void TPhaseGrid::MoveOnAsTab(bool forward) {
  // Goes through the overridden moveCursor, so these moves also skip the titles and wrap
  // backwards.
  const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
  if (next.isValid()) setCurrentIndex(next);
}

void TPhaseGrid::CloseEditor(bool commit) {
  QWidget* editor = delegate_->OpenEditor();
  // Nothing happens unless an editor exists and the view is actually editing.
  if (!editor || state() != EditingState) return;
  // commitData writes the editor's text into the item; closing with NoHint leaves the cursor where
  // it is.
  if (commit) commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TPhaseGrid::CommitEditor() {
  CloseEditor(true);
}

void TPhaseGrid::DiscardEditor() {
  CloseEditor(false);
}

void TPhaseGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableWidget::currentChanged(current, previous);
  // An invalid index, as when the current cell is cleared, emits nothing.
  if (current.isValid()) emit CellSelected(current.column(), current.row());
}

QModelIndex TPhaseGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex here = currentIndex();
  const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
  // A move that lands on a value cell passes unchanged; only moves into row 0 or column 0 are
  // corrected.
  if (!next.isValid() || (next.row() >= 1 && next.column() >= 1)) return next;
  // Backwards past the first phase column: the last phase of the row above.
  if (cursorAction == MovePrevious && here.isValid()) {
    // Shift+Tab at (1, 3) goes to the last phase of row 2; at row 1 it wraps round to row 7.
    const int row = here.row() > 1 ? here.row() - 1 : kRows - 1;
    return model()->index(row, columnCount() - 1);
  }
  // Any other move into a title is pushed to the nearest value cell: column 0 becomes column 1,
  // and row 0 becomes row 1.
  return model()->index(std::max(next.row(), 1), std::max(next.column(), 1));
}

bool TPhaseGrid::KeyTyped(QKeyEvent& event) {
  return handler_ && IsTyped(event) && handler_->GridKeyTyped(event);
}

void TPhaseGrid::keyPressEvent(QKeyEvent* event) {
  // A helper takes priority. On a cell without one, Enter carries text, so it is then offered to
  // the handler as a typed key, which commits and moves on.
  if (handler_ && OpensHelper(*event) && handler_->OpenHelper()) return;
  if (KeyTyped(*event)) return;
  QTableWidget::keyPressEvent(event);
}

void TPhaseGrid::FocusLost(const QFocusEvent& event) {
  // A message box or a pop-up list takes the focus only for a while.
  if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
    return;
  // Only a focus that ends up outside the grid and its editor counts as leaving; going from the
  // grid into its own cell editor does not.
  if (handler_ && !IsWithin(QApplication::focusWidget(), this)) handler_->GridLeft();
}

void TPhaseGrid::focusOutEvent(QFocusEvent* event) {
  QTableWidget::focusOutEvent(event);
  // Shares its checks with focus losses of the cell editor, which arrive through the delegate.
  FocusLost(*event);
}

void TPhaseGrid::mousePressEvent(QMouseEvent* event) {
  // Taken before the base handler moves the cursor. currentChanged already reports a real change,
  // so this only adds a click that leaves the current cell as it was, letting the handler place
  // its helpers again.
  const QModelIndex before = currentIndex();
  QTableWidget::mousePressEvent(event);
  // A click on the current cell selects it again.
  const QModelIndex clicked = indexAt(event->position().toPoint());
  if (clicked.isValid() && clicked == before && currentIndex() == before)
    emit CellSelected(before.column(), before.row());
}

void TPhaseGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // The phase column widths depend on the viewport width, so they are recomputed on each resize.
  SetColWidths();
}
