#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

// Who answers the keys typed into the phase grid and notices the grid losing
// the focus.
class TGridKeyHandler {
 public:
  virtual ~TGridKeyHandler() = default;
  // A character typed into the grid or its cell editor; true when consumed.
  virtual bool GridKeyTyped(QKeyEvent& event) = 0;
  // The focus went from the grid (or its cell editor) to another control.
  virtual void GridLeft() = 0;
  // Enter, F4 or Alt+Down on the current cell; true when it has a helper, now open.
  virtual bool OpenHelper() = 0;
};

class TPhaseGrid;

// The in-place cell editor: it hands typed characters and the loss of focus to
// the grid before the usual editor handling.
class TCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TPhaseGrid* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  QWidget* OpenEditor() const { return editor_; }
  void Detach() { grid_ = nullptr; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TPhaseGrid* grid_;
  mutable QPointer<QWidget> editor_;
};

// The charging phase table `Pars`: a title row, a title column and one column
// per phase with seven rows of values, edited in place. Columns and rows are
// counted as the person sees them: cell (column, row), with the titles in
// column 0 and row 0, which the cursor never enters.
class TPhaseGrid : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  static constexpr int kRowHeight = 28;
  static constexpr int kTitleColumnWidth = 200;
  static constexpr int kMinPhaseColumnWidth = 20;
  static constexpr int kHelperRowFirst = 5;  // rows 5..7 are edited through list and panels

  explicit TPhaseGrid(QWidget* parent);
  ~TPhaseGrid() override;

  void SetHandler(TGridKeyHandler* handler) { handler_ = handler; }

  // phaseCount + 1 columns, the titles of new columns filled in.
  void SetPhaseCount(int phases);
  int PhaseCount() const { return columnCount() - 1; }
  // Column 0 200 pixels, the phase columns share the rest, at least 20 each.
  void SetColWidths();

  QString CellText(int column, int row) const;
  void SetCellText(int column, int row, const QString& text);
  void SetCellToolTip(int column, int row, const QString& text);
  // The cell's rectangle in the grid's own coordinates.
  QRect CellRect(int column, int row) const;

  int Column() const { return currentColumn(); }
  int Row() const { return currentRow(); }
  void SetCell(int column, int row);
  // The cursor moves on as the Tab key moves it, or back as Shift+Tab does.
  void MoveOnAsTab(bool forward = true);

  // The text being typed goes into its cell and the editor closes.
  void CommitEditor();
  // The editor closes and what was typed is dropped.
  void DiscardEditor();

 signals:
  // The current cell was set, by mouse or keyboard, or clicked again.
  void CellSelected(int column, int row);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TCellDelegate;
  bool KeyTyped(QKeyEvent& event);
  void FocusLost(const QFocusEvent& event);
  QTableWidgetItem* Cell(int column, int row);
  void CloseEditor(bool commit);

  TCellDelegate* delegate_;
  TGridKeyHandler* handler_ = nullptr;
};
