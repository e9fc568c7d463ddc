#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "history/HistoryStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Tools > History...: the entries of the service history, newest first, with
// a filter by serial number. Its buttons hand the selected entry to the window.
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
  const std::vector<THistoryEntry>& Entries() const { return entries_; }

 private:
  void SelectionChanged();
  void Act(TAction action);

  THistoryStore& store_;
  TAct act_;
  TAllowed allowed_;
  std::vector<THistoryEntry> entries_;
  QLineEdit* filter_;
  QTableWidget* table_;
  QLabel* problem_;
  QPushButton* open_;
  QPushButton* compare_;
  QPushButton* saveAs_;
  QPushButton* write_;
};
