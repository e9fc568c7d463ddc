/*
 * Builds and runs the program's main window. At start-up it may install a configuration file named
 * on the command line, reads the installed configuration, and creates the session over the
 * window's port. It then builds the widgets, restores the saved settings and switches the monitor
 * on. The session reports back through the TCommandHost and TMonitorView methods, which redraw
 * pages, caption, panels and port menu. RefreshLocking maps the session's locking state onto
 * actions, buttons and tabs, caching it in appliedLocking_. A single-shot timer drives the monitor
 * tick by tick, a one-second timer notices modal boxes, and closing commits typed values, asks the
 * session and saves the settings.
 */
#include "app/window/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/window/AboutBox.h"
#include "app/window/FocusKeeper.h"
#include "app/window/Printing.h"
#include "app/window/QtUserInterface.h"
#include "charts/AhChart.h"
#include "charts/ProgramChart.h"
#include "editor/fields/ParametersView.h"
#include "editor/widgets/ParametersPage.h"
#include "reports/AhReport.h"
#include "reports/CounterReport.h"
#include "reports/NominalCapacity.h"
#include "session/InstallPlaces.h"

namespace {

// How long the window waits for its frame after it is first shown.
constexpr int kFrameWaitMs = 50;
// Number of looks PlaceFrame takes for a frame; with kFrameWaitMs between them that is up to about
// two seconds before it gives up.
constexpr int kFrameWaits = 40;

constexpr char kConfigQuestion[] = "Copy the configuration file to the BATLINK install directory?";

// The number format of the person's locale.
TNumberFormat LocaleFormat() {
  // A default-constructed QLocale is the application's default locale; only its decimal point and
  // group separator are taken, as UTF-8 strings.
  const QLocale locale;
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

// The configuration, or the defaults of a program that is about to end.
TConfiguration ReadConfigurationOrShow(const TInstallPlaces& places, const TConfigPolicy& policy,
                                       TUserInterface& ui, bool& mustEnd) {
  // The read yields either a message or a configuration. On a message the person sees it, mustEnd
  // is set and a default configuration is returned, so the session can still be built while Start
  // skips the monitor and closeEvent accepts at once.
  auto read = ReadInstalledConfiguration(places, policy);
  if (auto* message = std::get_if<TMessage>(&read)) {
    ui.ShowMessage(*message);
    mustEnd = true;
    return {};
  }
  return std::get<TConfiguration>(std::move(read));
}

// Where a window saved at `saved` (its frame's position, its size) is put: on
// the screen that holds its title bar, or on the primary screen when none does
// (a screen gone since), and as far inside the screen's free area as it fits.
QPoint OnScreen(const QRect& saved) {
  // A point just inside the frame near its top-left: at most 100 pixels right of the left edge and
  // 10 down. A window saved at (3000, 200), 800 wide, is looked for at (3100, 210).
  const QPoint titleBar = saved.topLeft() + QPoint(std::min(saved.width() / 2, 100), 10);
  const QScreen* screen = QGuiApplication::screenAt(titleBar);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Without any screen the saved position is kept as it is.
  if (!screen) return saved.topLeft();
  const QRect free = screen->availableGeometry();
  // The upper bound is the last left edge at which the window still fits; std::max keeps it no
  // lower than the lower bound, as std::clamp requires. With free.left 0, free.right 1919 and
  // width 800 the bound is 1120, so a saved left of 1500 becomes 1120; a window 2500 wide gets
  // max(0, -580) = 0 and goes to the left edge.
  const int left = std::clamp(saved.left(), free.left(),
                              std::max(free.left(), free.right() + 1 - saved.width()));
  const int top =
      std::clamp(saved.top(), free.top(), std::max(free.top(), free.bottom() + 1 - saved.height()));
  return {left, top};
}

// The extension is compared case-insensitively, so "a.TAVCFG" matches; a path without an extension
// gives an empty string and false.
bool HasConfigExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".tavcfg";
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
// QString::fromStdString reads the bytes as UTF-8.
QString ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return QString::fromStdString(
      {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The menu text of the index-th port: its number as the mnemonic, for the
// first nine, then the name with any "&" shown as it is.
QString PortItemText(size_t index, const std::string& port) {
  // Doubling "&" makes the menu show it instead of taking the next letter as a mnemonic. Index 0
  // with "COM3" gives "&1 COM3"; index 9 gives the bare name.
  QString name = QString::fromStdString(port).replace('&', "&&");
  return index < 9 ? QString("&%1 %2").arg(index + 1).arg(name) : name;
}

}  // namespace

TMainWindow::TMainWindow(const TStartOptions& options, TUserInterface* ui,
                         const TConfigPolicy& policy)
    : ownUi_(ui ? nullptr : std::make_unique<TQtUserInterface>(this)), ui_(ui ? ui : ownUi_.get()) {
  setObjectName("mainWindow");
  // The default chooser runs a modal print dialog on the printer; PrintActivePage is its only
  // caller here.
  choosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  // Everything is set up in the constructor: a built window already has its session, widgets and
  // timers, or has mustEnd_ set.
  Start(options, policy);
}

TMainWindow::~TMainWindow() = default;

TUserInterface& TMainWindow::Ui() {
  return *ui_;
}

// Actions are owned by the window and filed under their object name; a second action of the same
// name replaces the first in actions_.
QAction* TMainWindow::Action(const char* name, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  actions_[name] = action;
  return action;
}

// A name with no action is ignored.
void TMainWindow::SetEnabled(const char* name, bool enabled) {
  if (const auto found = actions_.find(name); found != actions_.end())
    found->second->setEnabled(enabled);
}

// --- Start-up and close -------------------------------------------------------

void TMainWindow::Start(const TStartOptions& options, const TConfigPolicy& policy) {
  // Kept for closeEvent, which passes its negation to TSettings::Save.
  startedWithArgument_ = options.argument.has_value();
  const auto places =
      TInstallPlaces::Of(options.installDir, QApplication::applicationDirPath().toStdString());
  // An argument ending in .tavcfg is taken as a configuration to install; any other argument is
  // loaded as a parameter file near the end of Start.
  const bool configArgument = startedWithArgument_ && HasConfigExtension(*options.argument);
  // The copy happens only on a yes and before the configuration is read, so a copied file is the
  // one read next.
  if (configArgument && ui_->AskYesNo(TQuestion::copyConfiguration, "", kConfigQuestion)) {
    const auto target = std::filesystem::path(places.InstallFolder()) / kConfigFileName;
    std::error_code error;
    // The error_code overload reports failure in `error` instead of throwing; an existing file is
    // overwritten.
    std::filesystem::copy_file(*options.argument, target,
                               std::filesystem::copy_options::overwrite_existing, error);
    // The configuration in force stays; the person must know it is not the new one.
    if (error)
      ui_->ShowMessage({kConfigErrorTitle, "The configuration file could not be installed as " +
                                               target.string() + ": " + error.message() +
                                               "\nThe configuration in force stays."});
  }
  const TConfiguration configuration = ReadConfigurationOrShow(places, policy, *ui_, mustEnd_);
  // The window is passed twice, once as the command host and once as the monitor view.
  session_ = std::make_unique<TSession>(port_, LocaleFormat(), *ui_, *this, *this, configuration,
                                        SharedFilesFolder(places));

  // The widgets must exist before ApplySettings, which reaches the program chart, the capacity
  // edit, the report boxes and actions by name.
  BuildActions();
  BuildMenus();
  BuildToolBar();
  BuildPages();
  BuildStatusBar();
  aboutBox_ = std::make_unique<TAboutBox>(session_->SharedFilePath("About.jpg"), this);
  new TFocusKeeper(*this);

  // Single-shot: only the switch's follow callback and MonitorTick itself start it again.
  monitorTimer_ = new QTimer(this);
  monitorTimer_->setObjectName("monitorTimer");
  monitorTimer_->setSingleShot(true);
  connect(monitorTimer_, &QTimer::timeout, this, &TMainWindow::MonitorTick);
  // The timer follows the session's monitor switch; a tick starts it again itself.
  session_->MonitorSwitch().follow = [this](bool running) {
    // While a tick runs the timer is not started here; MonitorTick restarts it when the tick ends,
    // since enabled is then true.
    session_->Monitor().enabled = running;
    if (!running)
      monitorTimer_->stop();
    else if (!ticking_)
      monitorTimer_->start(session_->Monitor().intervalMs);
  };
  // The clock and the pause of the monitor are shown also while it is stopped.
  clockTimer_ = new QTimer(this);
  clockTimer_->setObjectName("clockTimer");
  connect(clockTimer_, &QTimer::timeout, this, &TMainWindow::ShowMonitorPause);
  // Repeats every second whether or not the monitor runs.
  clockTimer_->start(1000);
  fieldNoticeTimer_ = new QTimer(this);
  fieldNoticeTimer_->setObjectName("fieldNoticeTimer");
  fieldNoticeTimer_->setSingleShot(true);
  // A field notice is cleared after 15 seconds, but only if the notice on show is still a field's.
  fieldNoticeTimer_->setInterval(15000);
  connect(fieldNoticeTimer_, &QTimer::timeout, this, [this] {
    if (fieldNotice_) ShowNotice({});
  });

  // These defaults come first so that saved settings override them, and the port from the command
  // line then overrides the saved one.
  session_->Files().openDialogFileName = "Untitled.T61";
  session_->SetPortToOpen("COM1");
  session_->SetAutomaticRead(false);
  ApplySettings(TSettings::Load());
  if (!options.port.empty()) session_->SetPortToOpen(options.port);
  // The folder of the file last opened or saved worked for the dialogs of a run before.
  if (ownUi_)
    ownUi_->FolderSeenWorking(
        std::filesystem::path(session_->Files().openDialogFileName).parent_path().string());
  // Column widths are set after ApplySettings has resized the window.
  parametersPage_->SetColWidths();
  SetCaption();
  SetEnabled("readButton", false);
  RefreshLocking();
  session_->Monitor().RefreshCommPortNames();
  // The file is loaded before NewBaseline, so the loaded set is the baseline for undo.
  if (startedWithArgument_ && !configArgument) session_->Files().LoadParameters(*options.argument);
  NewBaseline();
  // With a refused configuration the monitor is never switched on.
  if (!mustEnd_) session_->MonitorSwitch().SetRunning(true);
}

void TMainWindow::ApplySettings(const TSettings& s) {
  resize(s.windowWidth, s.windowHeight);
  // The position is kept for showEvent, since the frame's size is unknown until the window is
  // shown; move() places it for now.
  framePosition_ = OnScreen(QRect(s.windowLeft, s.windowTop, s.windowWidth, s.windowHeight));
  move(*framePosition_);
  actions_["programChartItem"]->setChecked(s.showProgramChart);
  programChart_->setVisible(s.showProgramChart);
  session_->SetPortToOpen(s.commPort);
  nominalCapacityEdit_->setText(QString::fromStdString(s.nominalAh));
  session_->Files().openDialogFileName = s.fileName;
  QFont font(QString::fromStdString(s.fontName), s.fontSize);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  ahReportBox_->setFont(font);
  // Both report boxes share one font, but only the Ah box's font is saved in CurrentSettings.
  statusReportBox_->setFont(ahReportBox_->font());
  session_->SetAutomaticRead(s.autoLoad);
  actions_["automaticReadItem"]->setChecked(s.autoLoad);
  session_->SetTransferRetries(s.transferRetries);
  session_->Commands().reviewBeforeWrite = s.reviewBeforeWrite;
  actions_["reviewBeforeWriteItem"]->setChecked(s.reviewBeforeWrite);
  historyLocation_ = s.historyFile;
  // A location that is no history is told when a set is to be kept.
  session_->KeepHistory(historyLocation_);
}

TSettings TMainWindow::CurrentSettings() const {
  TSettings s;
  // The position of the frame, as move() takes it back.
  s.windowLeft = pos().x();
  s.windowTop = pos().y();
  s.windowWidth = width();
  s.windowHeight = height();
  s.showProgramChart = actions_.at("programChartItem")->isChecked();
  s.commPort = session_->Port().portName;
  // The last capacity that read as valid, not the edit's text, so a bad entry is never saved.
  s.nominalAh = nominalAhText_;
  s.fileName = session_->Files().openDialogFileName;
  s.fontName = ahReportBox_->font().family().toStdString();
  s.fontSize = ahReportBox_->font().pointSize();
  s.autoLoad = session_->AutomaticRead();
  s.transferRetries = session_->Link().retries;
  s.reviewBeforeWrite = session_->Commands().reviewBeforeWrite;
  s.historyFile = historyLocation_;
  return s;
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // With a refused configuration nothing is committed, asked or saved.
  if (mustEnd_) {
    event->accept();
    return;
  }
  session_->ClosePortAtExit();
  // Typed values are committed before MayClose judges the set, so it sees what is on the page.
  CommitTypedParameters();
  if (!session_->Files().MayClose(ShownPage())) {
    event->ignore();
    return;
  }
  monitorTimer_->stop();
  // Settings are saved only once the close is sure, with a flag that is true when the program was
  // started without an argument.
  CurrentSettings().Save(!startedWithArgument_);
  event->accept();
}

void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Placing happens once: the position is dropped after the first show, so a later show leaves the
  // window where it is.
  if (framePosition_) PlaceFrame(*framePosition_, kFrameWaits);
  framePosition_.reset();
}

void TMainWindow::PlaceFrame(QPoint wanted, int waits) {
  // A position given before the window is framed places the window itself,
  // its title bar above it: once the frame is known, the window goes inside
  // the frame placed there. Without a window manager no frame comes.
  if (const QPoint frame = geometry().topLeft() - frameGeometry().topLeft(); !frame.isNull()) {
    // The frame is known now: the whole of it, title bar to status bar, goes
    // on the screen's free area, the window giving up size if it must.
    const QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(wanted, frameGeometry().size());
    // margins is what the frame adds to the window. With free area 1920×1040, margins 16×39 and a
    // window 1000×1100, inner becomes 1000×1001, unless minimumSize asks for more.
    const QSize margins = frameGeometry().size() - size();
    const QSize inner = size().boundedTo(free.size() - margins).expandedTo(minimumSize());
    const QSize outer = inner + margins;
    // Clamped as in OnScreen, but with the frame's outer size, so the title bar stays on the
    // screen too.
    const QPoint place(std::clamp(wanted.x(), free.left(),
                                  std::max(free.left(), free.right() + 1 - outer.width())),
                       std::clamp(wanted.y(), free.top(),
                                  std::max(free.top(), free.bottom() + 1 - outer.height())));
    // setGeometry takes the window's own top-left, hence place + frame; nothing is set when
    // position and size are already right.
    if (pos() != place || size() != inner) setGeometry(QRect(place + frame, inner));
    return;
  }
  // Looks again every kFrameWaitMs; after the last look the window keeps the position move() gave
  // it.
  if (waits > 0)
    QTimer::singleShot(kFrameWaitMs, this,
                       [this, wanted, waits] { PlaceFrame(wanted, waits - 1); });
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // parametersPage_ is null until BuildPages has run.
  if (parametersPage_) parametersPage_->SetColWidths();
}

// --- What the commands and the monitor see -------------------------------------

ActivePage TMainWindow::CurrentPage() const {
  // Any widget but the three known pages counts as other.
  const QWidget* page = pages_->currentWidget();
  if (page == parametersPage_) return ActivePage::parameters;
  if (page == ahPage_) return ActivePage::ahCounters;
  if (page == statusPage_) return ActivePage::status;
  return ActivePage::other;
}

void TMainWindow::CommitTypedParameters() {
  // Nothing is committed while no valid set is shown.
  if (session_->image.valid) parametersPage_->UpdateParameters();
}

TShownPage TMainWindow::ShownPage() const {
  const ActivePage page = CurrentPage();
  // Only the two report pages carry their text; other pages get an empty one.
  if (page != ActivePage::ahCounters && page != ActivePage::status) return {page, {}};
  const QPlainTextEdit* box = page == ActivePage::ahCounters ? ahReportBox_ : statusReportBox_;
  return {page, box->toPlainText().toStdString()};
}

void TMainWindow::ShowNewImage() {
  SetCaption();
  RefreshLocking();
  // Switching draws the page only when it was not current already, so it is refreshed here as
  // well.
  pages_->setCurrentWidget(parametersPage_);
  parametersPage_->RefreshPage();
}

void TMainWindow::RefreshParameters() {
  parametersPage_->RefreshPage();
}

void TMainWindow::Changed(unsigned changes) {
  // A new set redraws the parameter page, so it counts as drawn below.
  if (changes & Change::newSet) ShowNewImage();
  if (changes & Change::caption) SetCaption();
  if (changes & Change::locking) RefreshLocking();
  // The parameter page is drawn once for all the changes of one notice.
  bool pageDrawn = changes & Change::newSet;
  // ShowParametersPage is true only when it switched pages and so drew it.
  if (changes & Change::showParameters) pageDrawn = ShowParametersPage() || pageDrawn;
  if ((changes & Change::activePage) && !pageDrawn) {
    RefreshActivePage();
    // RefreshActivePage drew the parameter page only if that page is current.
    pageDrawn = CurrentPage() == ActivePage::parameters;
  }
  // For showParameters with parameters while the Ah page is shown, the switch draws the page and
  // this refresh is skipped.
  if ((changes & Change::parameters) && !pageDrawn) RefreshParameters();
  if (changes & Change::statusCounters) RebuildStatusReport();
  if (changes & Change::ahCounters) RebuildAhReport();
  // A set loaded, read, saved, written or made new is shown unchanged: what
  // was done to it before can no longer be undone.
  if ((changes & (Change::newSet | Change::parameters | Change::caption)) &&
      !session_->image.modified)
    NewBaseline();
}

bool TMainWindow::MayWriteLoadedSet() const {
  // Both service access to the set and a selected charger on the link are needed.
  return session_->image.serviceAccess && session_->Link().selected;
}

void TMainWindow::RefreshLocking() {
  // The state depends on whether the parameter page is current; it is cached so MonitorTick can
  // tell when it moves.
  const TLockingState s = session_->Locking(CurrentPage() == ActivePage::parameters);
  appliedLocking_ = s;
  session_->SetAccess(s.access);
  for (const TGovernedControl& control : GovernedControls()) {
    // Each governed control names a bool member of TLockingState. Its name is looked up among the
    // actions first, then among push buttons by object name; a name matching neither is passed
    // over.
    const bool enabled = s.*control.enabled;
    if (const auto found = actions_.find(control.name); found != actions_.end())
      found->second->setEnabled(enabled);
    else if (auto* button = findChild<QPushButton*>(control.name))
      button->setEnabled(enabled);
  }
  parametersPage_->SetReadOnly(!s.parametersPageEditable);
  parametersPage_->SetChargerTypeEnabled(s.chargerTypeSelector);
  // Tabs are hidden, not removed, so indexOf still finds them.
  pages_->setTabVisible(pages_->indexOf(parametersPage_), s.parametersPageShown);
  pages_->setTabVisible(pages_->indexOf(ahPage_), s.ahPageShown);
  pages_->setTabVisible(pages_->indexOf(statusPage_), s.statusPageShown);
  actions_["automaticReadItem"]->setChecked(s.automaticReadChecked);
  // These run last because RefreshUndoCommands reads appliedLocking_, set above.
  RefreshPrintCommands();
  RefreshUndoCommands();
}

void TMainWindow::RefreshPrintCommands() {
  bool printable = false;
  // Without a valid set nothing prints. The parameter page always prints; a report page prints
  // when its box holds text; other pages never do, as ActiveReportBox gives null and qobject_cast
  // of null is null.
  if (session_->image.valid) {
    const auto* report = qobject_cast<const QPlainTextEdit*>(ActiveReportBox());
    printable =
        CurrentPage() == ActivePage::parameters || (report && !report->document()->isEmpty());
  }
  SetEnabled("printButton", printable);
  SetEnabled("printItem", printable);
  SetEnabled("printPreviewItem", printable);
}

void TMainWindow::RefreshActivePage() {
  ActivePageChanged();
}

bool TMainWindow::ShowParametersPage() {
  // False when the page was already current: nothing was switched, so the caller must draw it.
  if (CurrentPage() == ActivePage::parameters) return false;
  // Made active, the page is drawn (ActivePageChanged).
  pages_->setCurrentWidget(parametersPage_);
  // Checked again after the switch instead of assumed to have taken.
  return CurrentPage() == ActivePage::parameters;
}

void TMainWindow::RebuildStatusReport() {
  ShowStatusReport();
}

void TMainWindow::RebuildAhReport() {
  ShowAhReport();
}

void TMainWindow::CommandSucceeded(const std::string& what) {
  // RunCommand compares this count before and after a command.
  ++successes_;
  ShowNotice(QString::fromStdString(what) + " at " + QTime::currentTime().toString("HH:mm:ss"));
}

void TMainWindow::RunCommand(const char* notDone, const std::function<void()>& command) {
  // With successes_ at 5 before, a command that reports success leaves 6 and its own notice; one
  // that does not leaves 5, and notDone is shown with the time.
  const unsigned before = successes_;
  command();
  if (successes_ == before)
    ShowNotice(QString(notDone) + " at " + QTime::currentTime().toString("HH:mm:ss"));
}

void TMainWindow::FileSaved() {
  // The ".TXT" test is case-sensitive. "SET.T61" saved from a report page is announced as
  // "SET.TXT"; from the parameter page the name stays.
  std::filesystem::path file = session_->image.fileName;
  // A report page goes to a text file beside the set's file.
  if (CurrentPage() != ActivePage::parameters && file.extension() != ".TXT")
    file.replace_extension(".TXT");
  CommandSucceeded("Saved " + file.string());
}

void TMainWindow::ShowNotice(const QString& text) {
  // Any ordinary notice ends a field notice and its timeout.
  fieldNotice_ = false;
  fieldNoticeTimer_->stop();
  notice_->setText(text);
}

void TMainWindow::ShowFieldNotice(const QString& text) {
  ShowNotice(text);
  fieldNotice_ = true;
  fieldNoticeTimer_->start();
  // The edit that brought the notice is signalled right after it.
  fieldNoticeArmed_ = false;
  // Armed only after control returns to the event loop, so the edit that produced the notice
  // cannot end it at once. If an ordinary notice came in between, fieldNotice_ is false and it
  // stays unarmed.
  QTimer::singleShot(0, this, [this] { fieldNoticeArmed_ = fieldNotice_; });
}

void TMainWindow::EndFieldNotice() {
  // Ignored until the notice is armed.
  if (fieldNotice_ && fieldNoticeArmed_) ShowNotice({});
}

void TMainWindow::ShowMonitorPause() {
  // The monitor counts as paused while any modal widget is open.
  const bool paused = QApplication::activeModalWidget() != nullptr;
  session_->Monitor().SetPaused(paused);
  // Panels are redrawn every second of a pause, and once more on the first second after it ends.
  if (paused || pauseShown_) PanelsChanged();
  pauseShown_ = paused;
  UpdateClock();
}

void TMainWindow::PanelsChanged() {
  const TMonitorPanels shown = session_->Monitor().Panels();
  // The three labels show port, connection and charger, in that order.
  panels_[0]->setText(QString::fromStdString(shown.port));
  panels_[1]->setText(QString::fromStdString(shown.connection));
  panels_[2]->setText(QString::fromStdString(shown.charger));
}

void TMainWindow::SetCaption() {
  setWindowTitle(QString::fromStdString(session_->Caption()));
}

void TMainWindow::SelectionChanged() {
  RefreshLocking();
  parametersPage_->RefreshPage();
  SetCaption();
}

void TMainWindow::ImageChanged() {
  parametersPage_->RefreshPage();
  SetCaption();
}

void TMainWindow::PortsChanged(const std::vector<std::string>& ports, const std::string& current) {
  // Old port actions are removed first; their deletion waits until control returns to the event
  // loop.
  for (QAction* action : portActions_) {
    options_->removeAction(action);
    action->deleteLater();
  }
  portActions_.clear();
  // New port actions go before whatever now heads the options menu, so the ports lead it in the
  // order given; into an empty menu they are appended.
  QAction* before = options_->actions().isEmpty() ? nullptr : options_->actions().front();
  for (const std::string& port : ports) {
    auto* action = new QAction(PortItemText(portActions_.size(), port), options_);
    action->setObjectName(QString::fromStdString(port));
    action->setCheckable(true);
    action->setChecked(port == current);
    // The port name is captured by value, since `ports` does not outlive this call.
    connect(action, &QAction::triggered, this, [this, port] { ChangePort(port); });
    options_->insertAction(before, action);
    portActions_.push_back(action);
  }
  // "Other port" is checked for a current port outside the list, such as a network server, and for
  // no empty name.
  actions_["otherPortItem"]->setChecked(
      !current.empty() && std::find(ports.begin(), ports.end(), current) == ports.end());
}

void TMainWindow::UpdateClock() {
  clock_->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void TMainWindow::FirmwareRefused(const TMessage& message) {
  // The timer is stopped before the message, so no tick runs while it is open; close() then goes
  // through closeEvent.
  monitorTimer_->stop();
  ui_->ShowMessage(message);
  close();
}

// --- Undo and redo -------------------------------------------------------------

void TMainWindow::RecordEdit() {
  // Undo and Redo are refreshed only when a step was recorded.
  if (history_.Record(session_->image)) RefreshUndoCommands();
}

void TMainWindow::UndoEdit() {
  // No undo or redo while the link is busy.
  if (!session_->Link().busy && history_.Undo(session_->image)) ShowRestoredEdit();
}

void TMainWindow::RedoEdit() {
  if (!session_->Link().busy && history_.Redo(session_->image)) ShowRestoredEdit();
}

void TMainWindow::ShowRestoredEdit() {
  // As after a load: whatever is typed and not committed goes with the old texts.
  parametersPage_->RefreshPage();
  SetCaption();
  RefreshUndoCommands();
}

void TMainWindow::NewBaseline() {
  // The history restarts from the set as it is now.
  history_.Reset(session_->image);
  RefreshUndoCommands();
}

void TMainWindow::RefreshUndoCommands() {
  // A command is enabled only when the applied locking allows it and the history has a step.
  SetEnabled("undoItem", appliedLocking_.undoItem && history_.CanUndo());
  SetEnabled("redoItem", appliedLocking_.redoItem && history_.CanRedo());
}

// --- Commands ------------------------------------------------------------------

void TMainWindow::MonitorTick() {
  // The timer is single-shot: no tick runs while this one works, an automatic
  // read and its messages included. The next tick keeps the monitor's rhythm.
  // While a box is open no tick may open another; the monitor waits for it.
  TConnectionMonitor& monitor = session_->Monitor();
  // Measures the tick so its time can be taken off the next wait.
  QElapsedTimer work;
  work.start();
  if (!QApplication::activeModalWidget()) {
    // A pause still shown is cleared before the tick runs.
    if (pauseShown_) ShowMonitorPause();
    ticking_ = true;
    monitor.Tick();
    ticking_ = false;
  }
  // The enabled states follow the link and the access, whatever moved them.
  if (session_->Locking(CurrentPage() == ActivePage::parameters) != appliedLocking_)
    RefreshLocking();
  // With intervalMs 1000, a tick taking 300 ms waits 700 for the next; one taking 1500 ms gives a
  // wait of 0, clamped at zero.
  if (monitor.enabled)
    monitorTimer_->start(std::max<int>(0, monitor.intervalMs - static_cast<int>(work.elapsed())));
}

void TMainWindow::ChangePort(const std::string& name) {
  // An empty name, such as a blank entry in the other-port dialog, changes nothing.
  if (name.empty()) return;
  session_->Monitor().ChangeComm(name);
  RefreshLocking();
}

void TMainWindow::ChooseOtherPort() {
  bool ok = false;
  const QString name = QInputDialog::getText(
      this, "Other port",
      "Serial device, or network server (tcp://HOST:PORT, rfc2217://HOST:PORT):", QLineEdit::Normal,
      QString::fromStdString(session_->Port().portName), &ok);
  // Cancel changes nothing; surrounding spaces are trimmed before the change.
  if (ok) ChangePort(name.trimmed().toStdString());
}

void TMainWindow::ActivePageChanged() {
  // The page that became current is drawn, then locking follows, because it depends on whether the
  // parameter page is current.
  switch (CurrentPage()) {
    case ActivePage::ahCounters: ShowAhReport(); break;
    case ActivePage::status: ShowStatusReport(); break;
    case ActivePage::parameters: parametersPage_->RefreshPage(); break;
    case ActivePage::other: break;
  }
  RefreshLocking();
}

void TMainWindow::ExitProgram() {
  // Typed values are committed before close(), whose closeEvent may then save them.
  CommitTypedParameters();
  close();
}

void TMainWindow::OpenManual() {
  // The manual is DOC/Manual.pdf under the shared files folder; a missing file and a failed open
  // give the same message.
  const auto manual = std::filesystem::path(session_->sharedFilesDir) / "DOC" / "Manual.pdf";
  if (!std::filesystem::exists(manual) ||
      !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string()))))
    ui_->ShowMessage({"", "Could not open " + manual.string()});
}

QString TMainWindow::PrintSourceLine() const {
  const TParameters& image = session_->image;
  // A set from a file names the file; otherwise the last read type is clamped into the table's
  // range.
  if (session_->State().loadedFromFile) return "File: " + QString::fromStdString(image.fileName);
  const int type = std::clamp(session_->State().lastReadType, 0, kChargerTypeCount - 1);
  // The serial number is two bytes, high byte first: bytes 1 and 2 give 1 × 256 + 2 = 258.
  return QString::asprintf(
      "Data loaded from %s, ser. No: %u", CHARGER_TYPES[type].name,
      image.page[PageOffset::serialNumber] * 256u + image.page[PageOffset::serialNumber + 1]);
}

void TMainWindow::PrintActivePage() {
  // Nothing prints while the link is busy or without a valid set.
  if (session_->Link().busy || !session_->image.valid) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!choosePrinter(printer)) return;
  const bool printed = PrintActivePageOn(printer);
  // Printing to a file names the file; otherwise the printer.
  const QString where =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  ShowNotice((printed ? "Printed to " : "Not printed to ") + where + " at " +
             QTime::currentTime().toString("HH:mm:ss"));
}

void TMainWindow::PreviewActivePage() {
  if (session_->Link().busy || !session_->image.valid) return;
  QPrinter printer(QPrinter::HighResolution);
  // The preview asks for the printout through paintRequested each time it needs the pages.
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName("printPreview");
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* paper) { PrintActivePageOn(*paper); });
  preview.exec();
}

bool TMainWindow::PrintActivePageOn(QPrinter& printer) {
  // One time stamp serves the whole printout.
  const QDateTime now = QDateTime::currentDateTime();
  const QString fileName = QString::fromStdString(session_->image.fileName);
  switch (CurrentPage()) {
    case ActivePage::ahCounters: {
      TAhChart chart(ChartPlace::paper);
      chart.Show(AhChartData(session_->image, session_->NominalCapacity()));
      PrintReport(printer, ReportPrintText(fileName, ahReportBox_->toPlainText(), now),
                  ahReportBox_->font(), &chart);
      return true;
    }
    case ActivePage::status:
      PrintReport(printer, ReportPrintText(fileName, statusReportBox_->toPlainText(), now),
                  statusReportBox_->font());
      return true;
    case ActivePage::parameters: {
      // The page is refreshed first so the rendered view matches the set.
      parametersPage_->RefreshPage();
      const auto view = RenderParametersPage(session_->fields);
      TProgramChart chart(ChartPlace::paper);
      chart.Show(ProgramChartData(session_->image, session_->fields.Format()));
      // No view means nothing is printed, and the person is told.
      const bool printed = view && PrintParameters(printer, *view, chart, PrintSourceLine(), now);
      if (!printed) ui_->ShowMessage({"", "User abort or other error!"});
      return printed;
    }
    case ActivePage::other: break;
  }
  return false;
}

void TMainWindow::ShowAboutBox() {
  // ApplyPin may change access, so locking and the page are redrawn whether or not a message came.
  const auto message = session_->ApplyPin(aboutBox_->Run(session_->configuration));
  if (message) ui_->ShowMessage(*message);
  RefreshLocking();
  parametersPage_->RefreshPage();
}

void TMainWindow::ToggleAutomaticRead() {
  session_->SetAutomaticRead(!session_->AutomaticRead());
  // The check mark mirrors what the session holds after the toggle.
  actions_["automaticReadItem"]->setChecked(session_->AutomaticRead());
}

void TMainWindow::ChooseTransferRetries() {
  bool ok = false;
  // Offers 0 to kMaxTransferRetries in steps of one, starting from the link's current count.
  const int retries = QInputDialog::getInt(
      this, "Transfer retries",
      "How often a transfer repeats what a noisy line spoiled\n(0: one try, nothing repeated):",
      session_->Link().retries, 0, kMaxTransferRetries, 1, &ok);
  if (ok) session_->SetTransferRetries(retries);
}

void TMainWindow::ReportError() {
  // QTimer::start() without an argument reuses the last interval, so a running monitor resumes
  // after the message.
  const bool running = monitorTimer_->isActive();
  monitorTimer_->stop();
  ui_->ShowMessage({"Save", "Write error:\n" + reportFile_.Path()});
  if (running) monitorTimer_->start();
}

void TMainWindow::ShowStatusReport() {
  TParameters& image = session_->image;
  // With either flag false nothing is written, and the box keeps its old text.
  if (!image.statusReportValid || !image.valid) return;
  const std::string& path = reportFile_.Path();
  // Any non-zero result from the writer counts as a failed write.
  if (WriteCounterReport(path, image, session_->configuration.userNumber,
                         session_->fields.Format()) != 0)
    return ReportError();
  statusReportBox_->setPlainText(ReadWholeFile(path));
}

void TMainWindow::ShowAhReport() {
  TParameters& image = session_->image;
  if (!image.ahReportValid || !image.valid) return;
  const std::string& path = reportFile_.Path();
  if (WriteAhReport(path, image, session_->NominalCapacity(), session_->fields.Format()) != 0)
    return ReportError();
  ahReportBox_->setPlainText(ReadWholeFile(path));
  // The chart beside the report is redrawn from the same capacity.
  ahChart_->Show(AhChartData(image, session_->NominalCapacity()));
}

void TMainWindow::NominalCapacityChanged() {
  // An invalid entry keeps the last good capacity, so the report is still rebuilt.
  TakeNominalCapacity();
  ShowAhReport();
}

void TMainWindow::TakeNominalCapacity() {
  const QString text = nominalCapacityEdit_->text();
  // Only a capacity that reads as one is taken; its text is kept for the settings.
  if (const auto capacity = ReadNominalCapacity(text.toStdString())) {
    session_->SetNominalCapacity(*capacity);
    nominalAhText_ = text.toStdString();
    capacityHint_->hide();
    return;
  }
  // The report and the saved setting keep the last good capacity.
  const QString kept = QString::number(session_->NominalCapacity());
  // An empty entry and an unreadable one get different hints, each naming the capacity kept.
  capacityHint_->setText(text.trimmed().isEmpty()
                             ? QString("No capacity given; kept %1 Ah").arg(kept)
                             : QString("%1 is no capacity; kept %2 Ah").arg(text, kept));
  capacityHint_->show();
}

QWidget* TMainWindow::ActiveReportBox() const {
  // Pages other than the two report pages have no report box and give null.
  switch (CurrentPage()) {
    case ActivePage::ahCounters: return ahReportBox_;
    case ActivePage::status: return statusReportBox_;
    default: return nullptr;
  }
}
