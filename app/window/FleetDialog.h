#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/UserInterface.h"
#include "fleet/Fleet.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TFleetTableModel;

// What the dialog is given by the window.
struct TFleetDialogSetup {
  // What every charger's session is given: configuration, access, history,
  // retries, number format; the operation, ports, set and folder are the dialog's.
  TFleetJob job;
  // The ports the system lists, as the window's port choice lists them.
  std::function<std::vector<std::string>()> listPorts;
  int intervalMs = 500;  // the monitor's rhythm
  // The set on screen and its name; none when there is no valid set.
  std::optional<TParameters> set;
  std::string setName;
  std::string startFolder;  // where the folder dialog starts
};

// Tools > Chargers on all ports...: every port with the charger found there,
// looked at again on the monitor's rhythm; the chargers selected are read to a
// folder, written with the set on screen or compared with it, all at once,
// each on its own worker thread through the fleet's sessions. Every question
// goes through `ui`; the results come back to this thread as queued calls.
class TFleetDialog : public QDialog {
  Q_OBJECT

 public:
  TFleetDialog(TFleetDialogSetup setup, TUserInterface& ui, QWidget* parent);
  ~TFleetDialog() override;

  // Chooses the folder of a read, starting in the one given; none when the
  // person cancels. The folder dialog, unless a test puts a choice of its own.
  std::function<std::optional<std::string>(const std::string&)> chooseFolder;

  // The summary of the last operation: "14 written, 1 refused, 1 not answering".
  QString Summary() const;
  TFleetTableModel& Model() { return *model_; }
  // Closes, unless an operation works: a charger is never left half written.
  void reject() override;

 signals:
  // An operation ended: every selected charger is done.
  void OperationFinished();

 private:
  class TRelay;

  void AddTypedPort();
  void ReadToFolder();
  void WriteSetOnScreen();
  void CompareWithSetOnScreen();
  void ShowDifferences();
  // Looks at every port again, unless an operation works.
  void LookAtPorts();
  // Starts `operation` on `rows` as soon as no other is at work.
  void Run(TFleetOperation operation, std::vector<int> rows, TFleetJob job);
  void Start(TFleetOperation operation, std::vector<int> rows, TFleetJob job);
  void Progressed();
  void ChargerFinished(std::size_t index, const TFleetChargerResult& result);
  void FleetFinished();
  std::vector<int> SelectedRows() const;
  // Whether the rights and the access refuse `operation`: then said under `title`.
  bool Refused(TFleetOperation operation, const std::string& title);
  std::vector<std::string> PortsOf(const std::vector<int>& rows) const;
  void RefreshButtons();

  TFleetDialogSetup setup_;
  TUserInterface& ui_;
  TFleetTableModel* model_;
  QTableView* table_;
  QLineEdit* typedPort_;
  QPushButton* readButton_;
  QPushButton* writeButton_;
  QPushButton* compareButton_;
  QPushButton* differencesButton_;
  QPushButton* closeButton_;
  QLabel* summary_;
  QTimer* rhythm_;

  // The fleet at work, and what it is doing; its threads report to relay_.
  std::unique_ptr<TRelay> relay_;
  std::unique_ptr<TFleet> fleet_;
  TFleetOperation operation_ = TFleetOperation::info;
  std::vector<int> rows_;  // the table's row of each of the fleet's ports
  std::vector<TFleetChargerResult> results_;
  std::size_t finished_ = 0;
  // An operation asked for while the ports were being looked at.
  std::function<void()> waiting_;
  bool closed_ = false;
};
