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
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/window/MainWindow.h"
#include "app/window/QtUserInterface.h"
#include "editor/widgets/ParametersPage.h"
#include "session/Access.h"

namespace {
constexpr int kPanelWidths[] = {110, 170, 50};
}  // namespace

void TMainWindow::BuildActions() {
  TSession& s = *session_;
  auto on = [this](QAction* action, auto handler) {
    connect(action, &QAction::triggered, this, handler);
  };
  const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };

  // File
  on(Action("New1", "&New ", QKeySequence("Ctrl+N")), [&s] { s.files.New(); });
  on(Action("Open1", "&Open", QKeySequence("Ctrl+O")), [&s] { s.files.Open(); });
  on(Action("Save1", "&Save", QKeySequence("Ctrl+S")), [&s] { s.files.Save(); });
  on(Action("SaveAs1", "Save &As"), [&s] { s.files.SaveAs(); });
  on(Action("Printt", "&Print", QKeySequence("Ctrl+P")), [this] { PrintActivePage(); });
  on(Action("Exit1", "E&xit"), [this] { ExitProgram(); });
  // Edit
  const auto copyAll = [this] {
    if (auto* box = qobject_cast<QPlainTextEdit*>(ActiveReportBox()))
      QApplication::clipboard()->setText(box->toPlainText());
  };
  on(Action("Copy1", "&Copy All", QKeySequence("Ctrl+C")), copyAll);
  on(Action("ICP1", "&Insert charging phase"), [this] { parametersPage_->InsertChargingPhase(); });
  on(Action("DCP1", "&Delete charging phase"), [this] { parametersPage_->DeleteChargingPhase(); });
  // Tools
  on(Action("Download1", "&Write parameters to the charger", QKeySequence("Ctrl+W")),
     [&s] { s.commands.WriteParametersToCharger(); });
  on(Action("Upload1", "&Read parameters from the charger", QKeySequence("Ctrl+R")),
     [&s] { s.commands.ReadParametersAndShow(); });
  on(Action("UploadFull", "&Transfer the complete charger data to file"),
     [&s] { s.commands.TransferChargerDataToFile(); });
  on(Action("EraseALL1", "&Erase ALL counters", QKeySequence("F8")),
     [&s] { s.commands.EraseAllCounters(); });
  // Options
  on(Action("OtherPort", "&Other port\u2026"), [this] { ChooseOtherPort(); });
  actions_["OtherPort"]->setCheckable(true);
  const auto chooseFont = [this] {
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, re1_->font(), this, "Font",
                                      QFontDialog::ScalableFonts | QFontDialog::MonospacedFonts);
    if (!ok) return;
    font.setFixedPitch(true);
    re1_->setFont(font);
    re2_->setFont(font);
  };
  on(Action("Font1", "&Font"), chooseFont);
  QAction* autoload = Action("AutoloadPar", "&Automatically read from charger");
  autoload->setCheckable(true);
  on(autoload, [this] { ToggleAutomaticRead(); });
  on(Action("TransferRetries", "&Transfer retries\u2026"), [this] { ChooseTransferRetries(); });
  // Help
  on(Action("Help2", "&Help", QKeySequence("F1")), [this] { OpenManual(); });
  on(Action("About1", "&About", QKeySequence("F2")), [this] { ShowAboutBox(); });

  // The tool bar's own buttons, each with its rule in the locking table.
  on(Action("New", "Create new parameter file"), [&s] { s.files.New(); });
  actions_["New"]->setIcon(icon(QStyle::SP_FileIcon));
  on(Action("ToolButton1", "Open parameter file"), [&s] { s.files.Open(); });
  actions_["ToolButton1"]->setIcon(icon(QStyle::SP_DialogOpenButton));
  on(Action("ToolButton2", "Save file"), [&s] { s.files.Save(); });
  actions_["ToolButton2"]->setIcon(icon(QStyle::SP_DialogSaveButton));
  on(Action("Print1", "Print"), [this] { PrintActivePage(); });
  actions_["Print1"]->setIcon(icon(QStyle::SP_FileDialogDetailedView));
  on(Action("ToolButton4", "Write parameters to the charger"),
     [&s] { s.commands.WriteParametersToCharger(); });
  actions_["ToolButton4"]->setIcon(icon(QStyle::SP_ArrowUp));
  on(Action("ToolButton5", "Read parameters from the charger"),
     [&s] { s.commands.ReadParametersAndShow(); });
  actions_["ToolButton5"]->setIcon(icon(QStyle::SP_ArrowDown));
  on(Action("Font", "Fonts"), chooseFont);
  actions_["Font"]->setIcon(icon(QStyle::SP_FileDialogContentsView));

  // The context menu of the page area.
  on(Action("Copy2", "&Copy"), [this] {
    if (auto* box = qobject_cast<QPlainTextEdit*>(ActiveReportBox()))
      // selectedText() ends its lines with U+2029; the fragment's plain text with "\n".
      QApplication::clipboard()->setText(box->textCursor().selection().toPlainText());
  });
  on(Action("CopyAll1", "Copy &All"), copyAll);
}

void TMainWindow::BuildMenus() {
  auto menu = [this](const char* name, const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    m->setObjectName(name);
    return m;
  };
  auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(name); };
  QMenu* file = menu("Main1", "&File");
  file->addAction(actions_["New1"]);
  separator(file, "N1");
  for (const char* name : {"Open1", "Save1", "SaveAs1"}) file->addAction(actions_[name]);
  separator(file, "N2");
  file->addAction(actions_["Printt"]);
  separator(file, "N5");
  file->addAction(actions_["Exit1"]);

  QMenu* edit = menu("Edit1", "&Edit");
  edit->addAction(actions_["Copy1"]);
  separator(edit, "N8");
  edit->addAction(actions_["ICP1"]);
  edit->addAction(actions_["DCP1"]);

  QMenu* tools = menu("Tools1", "&Tools");
  tools->addAction(actions_["Download1"]);
  separator(tools, "DownloadFull");
  for (const char* name : {"Upload1", "UploadFull", "EraseALL1"}) tools->addAction(actions_[name]);

  options_ = menu("Options1", "&Options");
  options_->setToolTip("Comm port settings");
  options_->addAction(actions_["OtherPort"]);
  separator(options_, "N6");
  options_->addAction(actions_["Font1"]);
  options_->addAction(actions_["AutoloadPar"]);
  options_->addAction(actions_["TransferRetries"]);
  separator(options_, "N4");

  QMenu* help = menu("Help1", "&Help");
  help->addAction(actions_["Help2"]);
  separator(help, "N3");
  help->addAction(actions_["About1"]);
}

void TMainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  auto button = [&](const char* name) {
    QAction* action = actions_[name];
    action->setToolTip(action->text());
    bar->addAction(action);
    bar->widgetForAction(action)->setObjectName(name);
  };
  button("New");
  button("ToolButton1");
  button("ToolButton2");
  bar->addSeparator();
  button("Print1");
  bar->addSeparator();
  button("ToolButton4");
  button("ToolButton5");
  bar->addSeparator();
  bar->addSeparator();
  button("Font");
  clock_ = new QLabel(bar);
  clock_->setObjectName("Clock");
  clock_->setFixedWidth(79);
  clock_->setAlignment(Qt::AlignCenter);
  bar->addWidget(clock_);
}

QWidget* TMainWindow::BuildReportPage(QPlainTextEdit*& box, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  auto* strip = new QHBoxLayout;
  layout->addLayout(strip);
  box = new QPlainTextEdit(page);
  box->setObjectName(name == std::string("RepAh") ? "RE1" : "RE2");
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setContextMenuPolicy(Qt::ActionsContextMenu);
  box->addActions({actions_["Copy2"], actions_["CopyAll1"]});
  connect(box, &QPlainTextEdit::textChanged, this, [this] { RefreshPrintCommands(); });
  layout->addWidget(box);

  TSession& s = *session_;
  auto addButton = [&](const char* buttonName, const QString& text, auto handler) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(buttonName);
    connect(b, &QPushButton::clicked, this, handler);
    strip->addWidget(b);
  };
  if (name == std::string("RepAh")) {
    auto* label = new QLabel("Nominal battery capacity", page);
    label->setObjectName("Label10");
    edit9_ = new QLineEdit(QString::fromStdString(nominalAhText_), page);
    edit9_->setObjectName("Edit9");
    edit9_->setMaximumWidth(80);
    connect(edit9_, &QLineEdit::textChanged, this, [this] { NominalCapacityChanged(); });
    strip->addWidget(label);
    strip->addWidget(edit9_);
    strip->addWidget(new QLabel("Ah", page));
    addButton("AhCountersClear", "Clear", [&s] { s.commands.ClearAhCounters(); });
    addButton("Button9", "Refresh", [&s] { s.commands.ReadParametersFromCharger(); });
    capacityHint_ = new QLabel(page);
    capacityHint_->setObjectName("capacityHint");
    capacityHint_->hide();
    strip->addWidget(capacityHint_);
    TakeNominalCapacity();
  } else {
    addButton("StatusClear", "Clear", [&s] { s.commands.ClearStatusCounters(); });
    addButton("LoadStatus", "Refresh", [&s] { s.commands.ReadParametersFromCharger(); });
  }
  strip->addStretch();
  return page;
}

void TMainWindow::BuildPages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageC");
  pages_->setContextMenuPolicy(Qt::ActionsContextMenu);
  pages_->addActions({actions_["Copy2"], actions_["CopyAll1"]});
  parametersPage_ = new TParametersPage(session_->fields, *ui_, pages_);
  parametersPage_->setObjectName("Charger");
  connect(parametersPage_, &TParametersPage::Edited, this, [this] { SetCaption(); });
  connect(parametersPage_, &TParametersPage::StatusMessage, this,
          [this](const QString& text) { notice_->setText(text); });
  // The PIN lifts the restriction only where the rights word allows editing.
  parametersPage_->SetReadOnlyHint(
      session_->configuration.rights & kRightEdit
          ? "Read only: the PIN in Help \u203A About unlocks editing."
          : "Read only: this configuration does not allow editing the parameters.");
  repAh_ = BuildReportPage(re1_, "RepAh");
  repSt_ = BuildReportPage(re2_, "RepSt");
  pages_->addTab(parametersPage_, "Parameters");
  pages_->addTab(repAh_, "Ah Counters");
  pages_->addTab(repSt_, "Status");
  connect(pages_, &QTabWidget::currentChanged, this, [this] { ActivePageChanged(); });
  setCentralWidget(pages_);
}

void TMainWindow::BuildStatusBar() {
  statusBar()->setObjectName("StatusBar1");
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel("-", this);
    panels_[i]->setObjectName(QString("Panel%1").arg(i));
    panels_[i]->setMinimumWidth(kPanelWidths[i]);
    statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
  }
  // The window's last word: what a command did and when, or what a field kept of
  // a typed value. Beside the panels, so that it never hides them.
  notice_ = new QLabel(this);
  notice_->setObjectName("Notice");
  statusBar()->addPermanentWidget(notice_);
}
