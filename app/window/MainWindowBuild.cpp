// The main window's controls: actions, menus, tool bar, pages and status bar,
// each carrying the name the rest of the program knows it by.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/window/MainWindow.h"
#include "app/window/QtUserInterface.h"
#include "app/window/StatusPanel.h"
#include "app/window/ToolIcons.h"
#include "charts/AhChart.h"
#include "charts/ChartPainting.h"
#include "charts/ProgramChart.h"
#include "editor/widgets/ParametersPage.h"
#include "editor/widgets/UndoKeys.h"
#include "reports/NominalCapacity.h"
#include "session/Access.h"

namespace {
// Status panel widths in pixels, indexed by panel number. `BuildStatusBar` reads `kPanelWidths[i]`
// for every `i` below `panels_.size()`, so `panels_` must not have more entries than this array.
constexpr int kPanelWidths[] = {110, 170, 50};
// The charts shrink to this on a small screen; spare height goes to them.
constexpr int kChartHeight = 150;
// The texts handed to `RunCommand`. `kNotRead` is shared by the Read action and by both report
// pages' Refresh buttons.
constexpr char kNotWritten[] = "Parameters not written to the charger";
constexpr char kNotRead[] = "Parameters not read from the charger";
}  // namespace

// Creates every action through `Action(name, text, keys)`, which files it in `actions_` under its
// name; later lines look it up by that name. `BuildMenus`, `BuildToolBar`, `BuildReportPage` and
// `BuildPages` fetch actions the same way, so this must run before them.
void TMainWindow::BuildActions() {
  TSession& s = *session_;
  // Connects with the window as context, so the handler is dropped with the window. Handlers that
  // take a `bool` receive the action's checked state.
  auto on = [this](QAction* action, auto handler) {
    connect(action, &QAction::triggered, this, handler);
  };
  // Tool icons are drawn from the window's current style.
  const auto icon = [this](TToolIcon which) { return ToolIcon(which, *style()); };

  // File
  on(Action("newItem", "&New ", QKeySequence("Ctrl+N")), [&s] { s.Files().New(); });
  on(Action("openItem", "&Open", QKeySequence("Ctrl+O")), [&s] { s.Files().Open(); });
  // Typed but uncommitted field values are committed before saving, so the file gets what the page
  // shows. `FileSaved` runs only when `Save` reports success. The menu item and the tool bar
  // button share this handler.
  const auto save = [this, &s] {
    RunCommand("File not saved", [this, &s] {
      CommitTypedParameters();
      if (s.Files().Save(ShownPage())) FileSaved();
    });
  };
  on(Action("saveItem", "&Save", QKeySequence("Ctrl+S")), save);
  // Same order as Save: commit first, then `FileSaved` only on success.
  on(Action("saveAsItem", "Save &As"), [this, &s] {
    RunCommand("File not saved", [this, &s] {
      CommitTypedParameters();
      if (s.Files().SaveAs(ShownPage())) FileSaved();
    });
  });
  // Both comparisons commit typed values first, so they compare what is on screen.
  on(Action("compareFileItem", "Compare with &file\u2026"), [this, &s] {
    CommitTypedParameters();
    s.Files().CompareWithFile();
  });
  on(Action("compareChargerItem", "Compare with the c&harger\u2026"), [this, &s] {
    CommitTypedParameters();
    s.Commands().CompareWithCharger();
  });
  // The menu's print entry is registered as `printButton`; the tool bar's is `printItem` (see the
  // tool bar buttons below). Both call `PrintActivePage`.
  on(Action("printButton", "&Print", QKeySequence("Ctrl+P")), [this] { PrintActivePage(); });
  on(Action("printPreviewItem", "Print Pre&view\u2026"), [this] { PreviewActivePage(); });
  on(Action("exitItem", "E&xit"), [this] { ExitProgram(); });
  // Edit
  on(Action("undoItem", "&Undo"), [this] { UndoEdit(); });
  // `Action` takes a single key sequence, so the undo and redo lists from `UndoKeys` and
  // `RedoKeys` replace it afterwards.
  actions_["undoItem"]->setShortcuts(UndoKeys());
  on(Action("redoItem", "&Redo"), [this] { RedoEdit(); });
  actions_["redoItem"]->setShortcuts(RedoKeys());
  // When `ActiveReportBox()` is null or not a `QPlainTextEdit`, the cast yields null and nothing
  // is copied.
  const auto copyAll = [this] {
    if (auto* box = qobject_cast<QPlainTextEdit*>(ActiveReportBox()))
      QApplication::clipboard()->setText(box->toPlainText());
  };
  on(Action("copyItem", "&Copy All", QKeySequence("Ctrl+C")), copyAll);
  // `parametersPage_` is read only when the action fires, so it needs to exist by then, not while
  // the actions are built.
  on(Action("insertPhaseItem", "&Insert charging phase"),
     [this] { parametersPage_->InsertChargingPhase(); });
  on(Action("deletePhaseItem", "&Delete charging phase"),
     [this] { parametersPage_->DeleteChargingPhase(); });
  // Tools
  const auto write = [this, &s] {
    RunCommand(kNotWritten, [this, &s] {
      CommitTypedParameters();
      s.Commands().WriteParametersToCharger();
    });
  };
  const auto read = [this, &s] {
    RunCommand(kNotRead, [&s] { s.Commands().ReadParametersAndShow(); });
  };
  on(Action("writeItem", "&Write parameters to the charger", QKeySequence("Ctrl+W")), write);
  on(Action("readItem", "&Read parameters from the charger", QKeySequence("Ctrl+R")), read);
  on(Action("transferItem", "&Transfer the complete charger data to file"), [this, &s] {
    RunCommand("Charger data not transferred to a file",
               [&s] { s.Commands().TransferChargerDataToFile(); });
  });
  // F8 runs the erase at once; any guard lies in `RunCommand` or `EraseAllCounters`.
  on(Action("eraseItem", "&Erase ALL counters", QKeySequence("F8")),
     [this, &s] { RunCommand("Counters not erased", [&s] { s.Commands().EraseAllCounters(); }); });
  on(Action("historyItem", "&History\u2026"), [this] { ShowHistory(); });
  on(Action("fleetItem", "Chargers on all &ports\u2026"), [this] { ShowFleet(); });
  // Options
  on(Action("otherPortItem", "&Other port\u2026"), [this] { ChooseOtherPort(); });
  actions_["otherPortItem"]->setCheckable(true);
  // The dialog offers only scalable monospaced fonts and starts from the Ah report's font. On
  // cancel `ok` stays false and nothing changes. Otherwise the font is forced to fixed pitch and
  // set on both report boxes, so they always match. The menu item and the tool bar button share
  // this handler.
  const auto chooseFont = [this] {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, ahReportBox_->font(), this, "Font",
                                      QFontDialog::ScalableFonts | QFontDialog::MonospacedFonts);
    if (!ok) return;
    font.setFixedPitch(true);
    ahReportBox_->setFont(font);
    statusReportBox_->setFont(font);
  };
  on(Action("fontItem", "&Font"), chooseFont);
  // The handler ignores the checked state and leaves the work to `ToggleAutomaticRead`.
  QAction* autoload = Action("automaticReadItem", "&Automatically read from charger");
  autoload->setCheckable(true);
  on(autoload, [this] { ToggleAutomaticRead(); });
  on(Action("transferRetriesItem", "&Transfer retries\u2026"), [this] { ChooseTransferRetries(); });
  QAction* review = Action("reviewBeforeWriteItem", "&Review changes before writing");
  review->setCheckable(true);
  // The session flag follows the check mark directly, but only from the first toggle on; nothing
  // here copies its starting value into the action.
  on(review, [&s](bool checked) { s.Commands().reviewBeforeWrite = checked; });
  on(Action("historyFileItem", "&History file\u2026"), [this] { ChooseHistoryFile(); });
  QAction* programChart = Action("programChartItem", "Program &chart");
  programChart->setCheckable(true);
  // Starts checked, matching a chart view that is visible when created. Toggling the item hides or
  // shows the view.
  programChart->setChecked(true);
  on(programChart, [this](bool shown) { programChart_->setVisible(shown); });
  // Help
  on(Action("manualItem", "&Help", QKeySequence("F1")), [this] { OpenManual(); });
  on(Action("aboutItem", "&About", QKeySequence("F2")), [this] { ShowAboutBox(); });

  // The tool bar's own buttons, each with its rule in the locking table.
  on(Action("newButton", "Create new parameter file"), [&s] { s.Files().New(); });
  actions_["newButton"]->setIcon(icon(TToolIcon::newFile));
  on(Action("openButton", "Open parameter file"), [&s] { s.Files().Open(); });
  actions_["openButton"]->setIcon(icon(TToolIcon::open));
  on(Action("saveButton", "Save file"), save);
  actions_["saveButton"]->setIcon(icon(TToolIcon::save));
  on(Action("printItem", "Print"), [this] { PrintActivePage(); });
  actions_["printItem"]->setIcon(icon(TToolIcon::print));
  on(Action("writeButton", "Write parameters to the charger"), write);
  actions_["writeButton"]->setIcon(icon(TToolIcon::write));
  on(Action("readButton", "Read parameters from the charger"), read);
  actions_["readButton"]->setIcon(icon(TToolIcon::read));
  on(Action("fontButton", "Fonts"), chooseFont);
  actions_["fontButton"]->setIcon(icon(TToolIcon::fonts));

  // The context menu of the page area.
  on(Action("copySelectionItem", "&Copy"), [this] {
    // With no selection the fragment is empty, so the clipboard is set to an empty string.
    if (auto* box = qobject_cast<QPlainTextEdit*>(ActiveReportBox()))
      // selectedText() ends its lines with U+2029; the fragment's plain text with "\n".
      QApplication::clipboard()->setText(box->textCursor().selection().toPlainText());
  });
  on(Action("copyAllItem", "Copy &All"), copyAll);
}

// Menus appear on the bar in the order they are created here. Every menu and separator gets an
// object name so it can be found by name later.
void TMainWindow::BuildMenus() {
  auto menu = [this](const char* name, const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    m->setObjectName(name);
    return m;
  };
  auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(name); };
  QMenu* file = menu("fileMenu", "&File");
  file->addAction(actions_["newItem"]);
  separator(file, "fileSeparator1");
  for (const char* name : {"openItem", "saveItem", "saveAsItem"}) file->addAction(actions_[name]);
  separator(file, "fileSeparator2");
  file->addAction(actions_["compareFileItem"]);
  file->addAction(actions_["compareChargerItem"]);
  separator(file, "fileSeparator4");
  file->addAction(actions_["printButton"]);
  file->addAction(actions_["printPreviewItem"]);
  separator(file, "fileSeparator3");
  file->addAction(actions_["exitItem"]);

  QMenu* edit = menu("editMenu", "&Edit");
  edit->addAction(actions_["undoItem"]);
  edit->addAction(actions_["redoItem"]);
  separator(edit, "undoSeparator");
  edit->addAction(actions_["copyItem"]);
  separator(edit, "editSeparator");
  edit->addAction(actions_["insertPhaseItem"]);
  edit->addAction(actions_["deletePhaseItem"]);

  QMenu* tools = menu("toolsMenu", "&Tools");
  tools->addAction(actions_["writeItem"]);
  separator(tools, "toolSeparator");
  for (const char* name : {"readItem", "transferItem", "eraseItem"})
    tools->addAction(actions_[name]);
  separator(tools, "historySeparator");
  tools->addAction(actions_["historyItem"]);
  tools->addAction(actions_["fleetItem"]);

  // Unlike the other menus, the Options menu is kept in a member.
  options_ = menu("optionsMenu", "&Options");
  options_->setToolTip("Comm port settings");
  options_->addAction(actions_["otherPortItem"]);
  separator(options_, "optionsSeparator1");
  options_->addAction(actions_["fontItem"]);
  options_->addAction(actions_["automaticReadItem"]);
  options_->addAction(actions_["transferRetriesItem"]);
  options_->addAction(actions_["reviewBeforeWriteItem"]);
  options_->addAction(actions_["historyFileItem"]);
  options_->addAction(actions_["programChartItem"]);
  separator(options_, "optionsSeparator2");

  QMenu* help = menu("helpMenu", "&Help");
  help->addAction(actions_["manualItem"]);
  separator(help, "helpSeparator");
  help->addAction(actions_["aboutItem"]);
}

// Fixed tool bar. Each button gets its action's text as its tool tip, and the widget Qt creates
// for the action takes the action's name, so the button can be found under the same name as its
// action.
void TMainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("toolBar");
  bar->setMovable(false);
  auto button = [&](const char* name) {
    QAction* action = actions_[name];
    action->setToolTip(action->text());
    bar->addAction(action);
    bar->widgetForAction(action)->setObjectName(name);
  };
  button("newButton");
  button("openButton");
  button("saveButton");
  bar->addSeparator();
  button("printItem");
  bar->addSeparator();
  button("writeButton");
  button("readButton");
  bar->addSeparator();
  bar->addSeparator();
  button("fontButton");
  // The clock starts empty here; a fixed 79-pixel width keeps the tool bar from shifting as its
  // text changes.
  clock_ = new QLabel(bar);
  clock_->setObjectName("Clock");
  clock_->setFixedWidth(79);
  clock_->setAlignment(Qt::AlignCenter);
  bar->addWidget(clock_);
}

// Builds one report page and hands its text box back through `box`. `"ahPage"` gets the capacity
// field, the Ah buttons and the chart; any other name gets the status buttons. The page is
// returned without a parent, and `BuildPages` hands it to the tab widget.
QWidget* TMainWindow::BuildReportPage(QPlainTextEdit*& box, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  auto* strip = new QHBoxLayout;
  layout->addLayout(strip);
  box = new QPlainTextEdit(page);
  // `name` is a `const char*`, so it is compared as a `std::string`; comparing pointers would test
  // identity, not the text.
  box->setObjectName(name == std::string("ahPage") ? "ahReportText" : "statusReportText");
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The context menu lists the box's own actions: copy selection and copy all.
  box->setContextMenuPolicy(Qt::ActionsContextMenu);
  box->addActions({actions_["copySelectionItem"], actions_["copyAllItem"]});
  // The print commands are re-evaluated on every change of the report text.
  connect(box, &QPlainTextEdit::textChanged, this, [this] { RefreshPrintCommands(); });
  // Stretch 1 here and 1 for the Ah chart below share spare height equally between the text and
  // the chart.
  layout->addWidget(box, 1);

  TSession& s = *session_;
  // Buttons join the strip in call order, parented to the page and connected with the window as
  // context.
  auto addButton = [&](const char* buttonName, const QString& text, auto handler) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(buttonName);
    connect(b, &QPushButton::clicked, this, handler);
    strip->addWidget(b);
  };
  if (name == std::string("ahPage")) {
    auto* label = new QLabel("Nominal battery capacity", page);
    label->setObjectName("capacityLabel");
    nominalCapacityEdit_ = new QLineEdit(QString::fromStdString(nominalAhText_), page);
    nominalCapacityEdit_->setObjectName("nominalCapacity");
    nominalCapacityEdit_->setMaximumWidth(80);
    // Every keystroke goes to `NominalCapacityChanged`.
    connect(nominalCapacityEdit_, &QLineEdit::textChanged, this,
            [this] { NominalCapacityChanged(); });
    // Once the typing is over the field shows what the report uses; the hint says why.
    connect(nominalCapacityEdit_, &QLineEdit::editingFinished, this, [this] {
      // When `ReadNominalCapacity` rejects the text, the field is reset to `nominalAhText_`. The
      // blocker stops that `setText` from emitting `textChanged` and re-entering
      // `NominalCapacityChanged`.
      if (ReadNominalCapacity(nominalCapacityEdit_->text().toStdString())) return;
      const QSignalBlocker quiet(nominalCapacityEdit_);
      nominalCapacityEdit_->setText(QString::fromStdString(nominalAhText_));
    });
    strip->addWidget(label);
    strip->addWidget(nominalCapacityEdit_);
    strip->addWidget(new QLabel("Ah", page));
    addButton("ahClearButton", "Clear", [this, &s] {
      RunCommand("Ah counters not cleared", [&s] { s.Commands().ClearAhCounters(); });
    });
    addButton("ahRefreshButton", "Refresh", [this, &s] {
      RunCommand(kNotRead, [&s] { s.Commands().ReadParametersFromCharger(); });
    });
    capacityHint_ = new QLabel(page);
    capacityHint_->setObjectName("capacityHint");
    capacityHint_->hide();
    strip->addWidget(capacityHint_);
    // Called only once the field, the buttons and the hidden hint are in place.
    TakeNominalCapacity();
    // The report's figures as bars under its text.
    ahChart_ = new TAhChart(ChartPlace::window);
    // The chart view has the same minimum height and stretch as the text box above it.
    QWidget* chart = NewChartView(ahChart_, page);
    chart->setObjectName("ahChart");
    chart->setMinimumHeight(kChartHeight);
    layout->addWidget(chart, 1);
  } else {
    addButton("statusClearButton", "Clear", [this, &s] {
      RunCommand("Status and error counters not cleared",
                 [&s] { s.Commands().ClearStatusCounters(); });
    });
    addButton("statusRefreshButton", "Refresh", [this, &s] {
      RunCommand(kNotRead, [&s] { s.Commands().ReadParametersFromCharger(); });
    });
  }
  // The stretch keeps the strip's widgets packed to the left.
  strip->addStretch();
  return page;
}

// Builds the tab area. Qt calls slots in connection order, so each committed edit updates the
// caption, then records the step, then redraws the program chart, then ends the field notice.
void TMainWindow::BuildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pages");
  // The tab area offers the same copy actions as the report boxes.
  pages_->setContextMenuPolicy(Qt::ActionsContextMenu);
  pages_->addActions({actions_["copySelectionItem"], actions_["copyAllItem"]});
  parametersPage_ = new TParametersPage(session_->fields, *ui_, pages_);
  parametersPage_->setObjectName("parametersPage");
  connect(parametersPage_, &TParametersPage::Edited, this, [this] { SetCaption(); });
  // Every committed edit of the page passes here: the one place a step is recorded.
  connect(parametersPage_, &TParametersPage::Edited, this, [this] { RecordEdit(); });
  // The chart of the program follows every refresh and every committed edit.
  auto* programChart = new TProgramChart(ChartPlace::window);
  // `programChart_` holds the view; the chart object itself is kept only by `showProgram`.
  programChart_ = NewChartView(programChart, parametersPage_);
  programChart_->setObjectName("programChart");
  programChart_->setMinimumHeight(kChartHeight);
  parametersPage_->AddBelowTable(programChart_);
  const auto showProgram = [this, programChart] {
    // The chart is rebuilt from the session's image and field format each time the page is shown
    // or edited.
    programChart->Show(ProgramChartData(session_->image, session_->fields.Format()));
  };
  connect(parametersPage_, &TParametersPage::Shown, this, showProgram);
  connect(parametersPage_, &TParametersPage::Edited, this, showProgram);
  connect(parametersPage_, &TParametersPage::StatusMessage, this,
          [this](const QString& text) { ShowFieldNotice(text); });
  // A field's notice is about the value just typed: the next edit ends it.
  connect(parametersPage_, &TParametersPage::Edited, this, [this] { EndFieldNotice(); });
  // The PIN lifts the restriction only where the rights word allows editing.
  parametersPage_->SetReadOnlyHint(
      session_->configuration.rights & kRightEdit
          ? "Read only: the PIN in Help \u203A About unlocks editing."
          : "Read only: this configuration does not allow editing the parameters.");
  // Tabs go in as Parameters, Ah Counters and Status, at indices 0, 1 and 2.
  ahPage_ = BuildReportPage(ahReportBox_, "ahPage");
  statusPage_ = BuildReportPage(statusReportBox_, "statusPage");
  pages_->addTab(parametersPage_, "Parameters");
  pages_->addTab(ahPage_, "Ah Counters");
  pages_->addTab(statusPage_, "Status");
  // Connected after the tabs are added, so the `currentChanged` Qt emits when the first tab goes
  // in does not reach `ActivePageChanged`.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { ActivePageChanged(); });
  // The window takes ownership of the tab widget.
  setCentralWidget(pages_);
}

// Panel 0 is cut in the middle and the others at the right. Only panel 2 stretches (factor 1), so
// it takes the leftover width. Every panel starts showing `-`.
void TMainWindow::BuildStatusBar() {
  statusBar()->setObjectName("statusBar");
  for (size_t i = 0; i < panels_.size(); ++i) {
    // A port name is cut in its middle, so that its end (" USB") stays in view.
    panels_[i] = new TStatusPanel(kPanelWidths[i], i == 0 ? Qt::ElideMiddle : Qt::ElideRight, this);
    panels_[i]->setText("-");
    panels_[i]->setObjectName(QString("statusPanel%1").arg(i));
    statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
  }
  // The window's last word: what a command did and when, or what a field kept of
  // a typed value. Beside the panels, so that it never hides them.
  notice_ = new TStatusPanel(0, Qt::ElideRight, this);
  notice_->setObjectName("Notice");
  statusBar()->addPermanentWidget(notice_);
}
