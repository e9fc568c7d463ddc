#pragma once

#include <QDialog>
#include <functional>

#include "history/HistoryStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class THistoryModel;

// Tools > History...: the entries of the service history, newest first, read
// as the person scrolls, with a filter by serial number. Its buttons hand the
// selected entry to the window; Copy to... copies the whole history into
// another (a file, or a shared database).
class THistoryDialog : public QDialog {
  Q_OBJECT

 public:
  enum class TAction { open, compare, saveAs, write };
  // `act` does what a button asks; it returns true when the dialog is done.
  using TAct = std::function<bool(TAction, const THistoryEntry&)>;
  // Whether the rights and the connection allow an action now.
  using TAllowed = std::function<bool(TAction)>;

  THistoryDialog(THistoryStore& store, TAct act, TAllowed allowed, QWidget* parent);

  // Lists the entries again, as the filter says.
  void Reload();

 private:
  void SelectionChanged();
  void Act(TAction action);
  void CopyTo();
  void ShowProblem(const std::optional<TMessage>& problem);

  THistoryStore& store_;
  TAct act_;
  TAllowed allowed_;
  THistoryModel* model_;
  QLineEdit* filter_;
  QTableView* table_;
  QLabel* problem_;
  QPushButton* open_;
  QPushButton* compare_;
  QPushButton* saveAs_;
  QPushButton* write_;
  QPushButton* copy_;
};
