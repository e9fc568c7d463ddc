#pragma once

#include <QComboBox>
#include <QFrame>

// The switch condition list `SPCbox` on its panel `SPPanel`, placed over a cell
// of the "Switch phases at" row. Typed characters are dropped; the arrow keys
// belong to the grid cursor. F4 or Alt+Down opens the list; Enter takes the
// entry shown, Escape hands the cell back, Tab and Shift+Tab move on as in the
// grid.
class TSwitchList : public QFrame {
  Q_OBJECT

 public:
  explicit TSwitchList(QWidget* parent);

  // Selects the entry that reads `text`, none when no entry does ("??").
  void ShowText(const QString& text);
  QComboBox* Box() const { return box_; }

 signals:
  void Chosen(int entry);
  void ArrowPressed(int key);
  void TabPressed(bool forward);
  void Cancelled();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QComboBox* box_;
};
