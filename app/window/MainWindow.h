#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/fields/EditHistory.h"
#include "link/NamedPort.h"
#include "session/ScratchReportFile.h"
#include "session/Session.h"
#include "session/Settings.h"

class QAction;
class QPrinter;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class TAboutBox;
class TAhChart;
class TParametersPage;
class TQtUserInterface;

// How the program was started.
struct TStartOptions {
  std::string installDir;               // --install-dir: looked in first (session/InstallPlaces.h)
  std::string port;                     // instead of the saved one, when not empty
  std::optional<std::string> argument;  // the one command-line argument
};

// The main window: it owns the session for the whole run, shows it, and hands
// the person's commands to it. It is also what the commands and the connection
// monitor see of the window.
class TMainWindow : public QMainWindow, public TCommandHost, public TMonitorView {
  Q_OBJECT

 public:
  // `ui` stands in for the window's own dialogs (tests give a scripted person);
  // `policy` says what configurations are accepted (tests give one of their own).
  explicit TMainWindow(const TStartOptions& options, TUserInterface* ui = nullptr,
                       const TConfigPolicy& policy = SystemConfigPolicy());
  ~TMainWindow() override;

  // The configuration did not allow the program to run: it ends at once.
  bool MustEnd() const { return mustEnd_; }

  TSession& Session() { return *session_; }

  // Chooses the printer; false when the person cancels. The printer dialog,
  // unless a test puts a choice of its own here.
  std::function<bool(QPrinter&)> choosePrinter;
  TUserInterface& Ui();

  ActivePage CurrentPage() const;
  // Commits what is typed on the parameter page of a valid set, before a
  // command that compares, saves or writes it.
  void CommitTypedParameters();
  // The page on show, with its text when it is a report page: what Save saves.
  TShownPage ShownPage() const;

  // TCommandHost
  // What the window redraws for each change a command reports.
  void Changed(unsigned changes) override;
  void CommandSucceeded(const std::string& what) override;

  // A set came from a file: caption, type selector, locking, the parameter
  // page made active and refreshed.
  void ShowNewImage();
  void RefreshParameters();
  // Recomputes the enabled and visible state of the governed controls.
  void RefreshLocking();
  void RefreshActivePage();
  // Brings the parameter page to the front: true when that drew it.
  bool ShowParametersPage();
  void RebuildStatusReport();
  void RebuildAhReport();
  // TMonitorView
  void PanelsChanged() override;
  void SetCaption() override;
  void SelectionChanged() override;
  void ImageChanged() override;
  void PortsChanged(const std::vector<std::string>& ports, const std::string& current) override;
  void UpdateClock() override;
  void FirmwareRefused(const TMessage& message) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Building the window.
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void BuildPages();
  QWidget* BuildReportPage(QPlainTextEdit*& box, const char* name);
  void BuildStatusBar();
  QAction* Action(const char* name, const QString& text, const QKeySequence& key = {});

  // Start-up and close.
  void Start(const TStartOptions& options, const TConfigPolicy& policy);
  void ApplySettings(const TSettings& settings);
  TSettings CurrentSettings() const;
  // Puts the window's frame at `wanted` once it has one, looking `waits` more times.
  void PlaceFrame(QPoint wanted, int waits);

  // Commands.
  // Runs a command of the person's. One that reports no success leaves the
  // notice `notDone`: an earlier success never stays on show as the last word.
  void RunCommand(const char* notDone, const std::function<void()>& command);
  void ShowNotice(const QString& text);
  // The notice of a save: the file the active page went to.
  void FileSaved();
  // What a field kept of a typed value: shown until the next edit, or a while.
  void ShowFieldNotice(const QString& text);
  void EndFieldNotice();
  // While a box waits for the person the monitor does not tick: the panels say
  // so, the clock goes on.
  void ShowMonitorPause();
  void MonitorTick();
  void ActivePageChanged();
  void ExitProgram();
  void OpenManual();
  void PrintActivePage();
  // File > Print Preview...: the printout of the active page, as Print makes it.
  void PreviewActivePage();
  // The printout of the active page; whether it was made.
  bool PrintActivePageOn(QPrinter& printer);
  // Print is enabled while the active page has something to print.
  void RefreshPrintCommands();
  QString PrintSourceLine() const;
  void ShowAboutBox();
  void ToggleAutomaticRead();
  void ChooseTransferRetries();
  // Tools > History... and Options > History file... (MainWindowHistory.cpp).
  void ShowHistory();
  void ChooseHistoryFile();
  // Tools > Chargers on all ports...: the window's own port is closed, and its
  // monitor stopped, while the dialog works on every port (MainWindowFleet.cpp).
  void ShowFleet();
  // A set from a file may be written with service access to a selected charger.
  bool MayWriteLoadedSet() const;
  void ChangePort(const std::string& name);
  void ChooseOtherPort();
  void ShowStatusReport();
  void ShowAhReport();
  void NominalCapacityChanged();
  // The typed capacity when it is one; otherwise the last good one stays, with a hint.
  void TakeNominalCapacity();
  void ReportError();
  QWidget* ActiveReportBox() const;

  void SetEnabled(const char* name, bool enabled);

  // Undo and redo of the parameter page's edits.
  void RecordEdit();
  void UndoEdit();
  void RedoEdit();
  void ShowRestoredEdit();
  // The set on show is the new baseline: nothing to undo or redo.
  void NewBaseline();
  // Undo and Redo are enabled where the locking allows them and there is a step.
  void RefreshUndoCommands();

  std::unique_ptr<TQtUserInterface> ownUi_;
  TUserInterface* ui_;
  TNamedPort port_;
  std::unique_ptr<TSession> session_;
  TScratchReportFile reportFile_;
  bool mustEnd_ = false;
  std::optional<QPoint> framePosition_;  // where the frame goes when first shown
  bool startedWithArgument_ = false;

  std::map<std::string, QAction*> actions_;
  QTabWidget* pages_ = nullptr;
  TParametersPage* parametersPage_ = nullptr;
  QWidget* ahPage_ = nullptr;
  QWidget* statusPage_ = nullptr;
  QPlainTextEdit* ahReportBox_ = nullptr;
  TAhChart* ahChart_ = nullptr;      // beside ahReportBox_
  QWidget* programChart_ = nullptr;  // under the phase table; may be folded away
  QPlainTextEdit* statusReportBox_ = nullptr;
  QLineEdit* nominalCapacityEdit_ = nullptr;
  QLabel* capacityHint_ = nullptr;
  std::string nominalAhText_ = TSettings{}.nominalAh;  // the last good capacity as typed
  std::string historyLocation_;                        // as the settings keep it
  std::array<QLabel*, 3> panels_{};
  QLabel* clock_ = nullptr;
  QLabel* notice_ = nullptr;
  unsigned successes_ = 0;         // successes a command has reported
  bool fieldNotice_ = false;       // the notice is a field's
  bool fieldNoticeArmed_ = false;  // ... and an edit after it ends it
  QTimer* fieldNoticeTimer_ = nullptr;
  QTimer* clockTimer_ = nullptr;
  bool pauseShown_ = false;
  QMenu* options_ = nullptr;
  QAction* portSeparator_ = nullptr;
  std::vector<QAction*> portActions_;
  QTimer* monitorTimer_ = nullptr;
  // A monitor tick runs: the timer is started again when it ends.
  bool ticking_ = false;
  std::unique_ptr<TAboutBox> aboutBox_;
  TLockingState appliedLocking_;  // what the widgets show
  TEditHistory history_;
};
