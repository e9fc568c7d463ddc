/*
 * Runs operations on many chargers at once and shows them in a table, one row per port. A
 * single-shot timer keeps starting info passes over all listed ports. The buttons start read,
 * write or compare passes on the selected rows; while an info pass runs, such a pass is parked in
 * waiting_. Each pass is a TFleet working on other threads and reporting through TRelay, which
 * posts queued calls to the dialog's thread. Progressed and ChargerFinished update the model.
 * FleetFinished tears the pass down, then runs the parked pass or rearms the timer.
 */
#include "app/window/FleetDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>
#include <utility>

#include "app/window/FleetTableModel.h"
#include "app/window/NamedButton.h"
#include "fleet/FleetChecks.h"
#include "session/HistoryPlace.h"

// Carries what the fleet's threads report to the dialog's thread. Progress
// comes a byte at a time: only the latest of each charger is kept, and one
// queued call at a time takes it over.
class TFleetDialog::TRelay : public TFleetObserver {
 public:
  // latest_ has one slot per charger of the pass, indexed like the job's ports and like rows_.
  TRelay(TFleetDialog& dialog, std::size_t count) : dialog_(dialog), latest_(count) {}

  void Progress(std::size_t index, const TFleetProgress& progress) override {
    // The lock guards latest_ and posted_, which both the fleet's threads and the dialog's thread
    // touch.
    const std::lock_guard hold(lock_);
    latest_[index] = progress;
    // While a posted call has not yet been taken, further progress only overwrites its slot. For
    // example, a hundred bytes on three chargers between two dialog events cost one queued call
    // carrying three values.
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        &dialog_, [dialog = &dialog_] { dialog->Progressed(); }, Qt::QueuedConnection);
  }

  void Finished(std::size_t index, const TFleetChargerResult& result) override {
    // Unlike progress, each result is copied into its own queued call, so every charger's result
    // arrives exactly once.
    QMetaObject::invokeMethod(
        &dialog_, [dialog = &dialog_, index, result] { dialog->ChargerFinished(index, result); },
        Qt::QueuedConnection);
  }

  // The latest progress of each charger, taken over by the dialog's thread.
  std::vector<std::optional<TFleetProgress>> Take() {
    const std::lock_guard hold(lock_);
    // posted_ is cleared under the same lock as the swap, so progress arriving after the take
    // posts a new call.
    posted_ = false;
    // The vector is replaced by empty slots of the same size. Only chargers that reported since
    // the last take hold a value.
    return std::exchange(latest_, std::vector<std::optional<TFleetProgress>>(latest_.size()));
  }

 private:
  TFleetDialog& dialog_;
  std::mutex lock_;
  std::vector<std::optional<TFleetProgress>> latest_;
  bool posted_ = false;
};

namespace {

// The progress column as a bar while a transfer works.
class TProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant share = index.data(TFleetTableModel::kProgressRole);
    // Cells without a progress share are painted normally.
    if (!share.isValid()) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    // The share runs from 0 to 1; for example, 0.425 becomes 42, because the cast truncates.
    bar.progress = static_cast<int>(share.toDouble() * 100);
    bar.text = index.data().toString();
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
  }
};

// A port name keeps its end, "ttyUSB3", in view.
class TMiddleElideDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

}  // namespace

TFleetDialog::TFleetDialog(TFleetDialogSetup setup, TUserInterface& ui, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), ui_(ui) {
  setObjectName("FleetDialog");
  setWindowTitle("Chargers on all ports");
  // The folder chooser is a stored callable. By default it shows a folder dialog, and an empty
  // choice (cancel) gives nothing.
  chooseFolder = [this](const std::string& start) -> std::optional<std::string> {
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Read to folder", QString::fromStdString(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };

  model_ = new TFleetTableModel(this);
  table_ = new QTableView(this);
  table_->setObjectName("fleetTable");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setItemDelegateForColumn(TFleetTableModel::progressColumn, new TProgressDelegate(table_));
  table_->verticalHeader()->hide();
  // One line a charger; the tool tips say what is cut off.
  table_->setWordWrap(false);
  table_->setItemDelegateForColumn(TFleetTableModel::portColumn, new TMiddleElideDelegate(table_));
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(TFleetTableModel::portColumn, 170);
  table_->setColumnWidth(TFleetTableModel::typeColumn, 130);
  table_->setColumnWidth(TFleetTableModel::firmwareColumn, 150);
  table_->setColumnWidth(TFleetTableModel::stateColumn, 100);
  table_->setColumnWidth(TFleetTableModel::progressColumn, 100);

  typedPort_ = new QLineEdit(this);
  typedPort_->setObjectName("typedPort");
  typedPort_->setPlaceholderText(
      "Another port: serial device, tcp://HOST:PORT, rfc2217://HOST:PORT");
  auto* addPort = NamedButton("addPortButton", "&Add port", this);
  auto* selectAll = NamedButton("selectAllButton", "Select &all", this);
  readButton_ = NamedButton("readButton", "&Read to folder\u2026", this);
  writeButton_ = NamedButton("writeButton", "&Write the set on screen\u2026", this);
  compareButton_ = NamedButton("compareButton", "&Compare with the set on screen", this);
  differencesButton_ = NamedButton("differencesButton", "&Differences\u2026", this);
  closeButton_ = NamedButton("closeButton", "Close", this);
  summary_ = new QLabel(this);
  summary_->setObjectName("summary");
  auto* setLabel =
      new QLabel(setup_.set ? "Set on screen: " + QString::fromStdString(setup_.setName)
                            : QString("No set on screen to write or compare."),
                 this);
  setLabel->setObjectName("setOnScreen");

  auto* typed = new QHBoxLayout;
  typed->addWidget(typedPort_, 1);
  typed->addWidget(addPort);
  auto* operations = new QHBoxLayout;
  for (QPushButton* button :
       {selectAll, readButton_, writeButton_, compareButton_, differencesButton_})
    operations->addWidget(button);
  operations->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(summary_, 1);
  bottom->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(setLabel);
  layout->addWidget(table_, 1);
  layout->addLayout(typed);
  layout->addLayout(operations);
  layout->addLayout(bottom);
  resize(1000, 420);

  connect(addPort, &QPushButton::clicked, this, &TFleetDialog::AddTypedPort);
  connect(typedPort_, &QLineEdit::returnPressed, this, &TFleetDialog::AddTypedPort);
  connect(selectAll, &QPushButton::clicked, table_, &QTableView::selectAll);
  connect(readButton_, &QPushButton::clicked, this, &TFleetDialog::ReadToFolder);
  connect(writeButton_, &QPushButton::clicked, this, &TFleetDialog::WriteSetOnScreen);
  connect(compareButton_, &QPushButton::clicked, this, &TFleetDialog::CompareWithSetOnScreen);
  connect(differencesButton_, &QPushButton::clicked, this, &TFleetDialog::ShowDifferences);
  connect(table_, &QTableView::doubleClicked, this, &TFleetDialog::ShowDifferences);
  connect(closeButton_, &QPushButton::clicked, this, &TFleetDialog::reject);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TFleetDialog::RefreshButtons);
  connect(model_, &QAbstractItemModel::dataChanged, this, &TFleetDialog::RefreshButtons);

  rhythm_ = new QTimer(this);
  rhythm_->setObjectName("fleetRhythm");
  // Single-shot, and rearmed only when a pass ends with nothing parked. Info passes therefore
  // never overlap, and the interval counts from the end of each pass.
  rhythm_->setSingleShot(true);
  connect(rhythm_, &QTimer::timeout, this, &TFleetDialog::LookAtPorts);
  // The ports are listed at once, so the table has rows before the first pass.
  model_->SetListedPorts(setup_.listPorts());
  RefreshButtons();
  // A zero delay starts the first look once the event loop runs, after construction has finished.
  rhythm_->start(0);
}

TFleetDialog::~TFleetDialog() {
  // The fleet's threads end before what they report to goes.
  fleet_.reset();
}

QString TFleetDialog::Summary() const {
  return summary_->text();
}

void TFleetDialog::reject() {
  // A transfer under way is seen through: a charger is never left half written.
  if (fleet_ && operation_ != TFleetOperation::info) return;
  // closed_ stops FleetFinished from rearming the timer when a running info pass ends. Dropping
  // waiting_ means no parked operation starts after closing.
  closed_ = true;
  rhythm_->stop();
  waiting_ = nullptr;
  QDialog::reject();
}

void TFleetDialog::AddTypedPort() {
  const std::string name = typedPort_->text().trimmed().toStdString();
  if (name.empty()) return;
  model_->AddTypedPort(name);
  typedPort_->clear();
  // With no pass under way, a look starts at once so the new port gets probed.
  if (!fleet_) LookAtPorts();
}

std::vector<int> TFleetDialog::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // Sorted, so rows, ports and results follow table order whatever order the rows were selected
  // in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> TFleetDialog::PortsOf(const std::vector<int>& rows) const {
  std::vector<std::string> ports;
  // ports[i] belongs to rows[i].
  for (const int row : rows) ports.push_back(model_->Rows()[static_cast<std::size_t>(row)].port);
  return ports;
}

void TFleetDialog::RefreshButtons() {
  // An info pass does not count as working: an operation can still be parked behind it, and Close
  // stays enabled.
  const bool working = fleet_ && operation_ != TFleetOperation::info;
  const bool free = !working && !waiting_;
  const std::vector<int> rows = SelectedRows();
  readButton_->setEnabled(free && !rows.empty());
  writeButton_->setEnabled(free && !rows.empty() && setup_.set);
  compareButton_->setEnabled(free && !rows.empty() && setup_.set);
  // Differences needs exactly one selected row that has recorded changes. It ignores `free`, as it
  // only shows stored results.
  differencesButton_->setEnabled(rows.size() == 1 &&
                                 model_->Rows()[static_cast<std::size_t>(rows.front())].changes);
  closeButton_->setEnabled(!working);
}

void TFleetDialog::ReadToFolder() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  if (Refused(TFleetOperation::read, "Read to folder")) return;
  const auto folder = chooseFolder(setup_.startFolder);
  if (!folder) return;
  // FolderProblem's text says why the folder is refused; nothing is started then.
  if (const auto problem = FolderProblem(*folder)) {
    ui_.ShowMessage(
        {"Read to folder", "The chargers' files cannot go in " + *folder + ": " + *problem + "."});
    return;
  }
  // The chosen folder becomes the starting point of the next choice.
  setup_.startFolder = *folder;
  TFleetJob job = setup_.job;
  job.folder = *folder;
  Run(TFleetOperation::read, rows, std::move(job));
}

void TFleetDialog::WriteSetOnScreen() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !setup_.set) return;
  // The rights check comes before the question, so a refused user is never asked to confirm.
  if (Refused(TFleetOperation::write, kWriteParametersTitle)) return;
  if (!ui_.AskYesNo(TQuestion::writeFleet, kWriteParametersTitle,
                    FleetWriteQuestion(*setup_.set, setup_.setName, PortsOf(rows))))
    return;
  TFleetJob job = setup_.job;
  job.set = setup_.set;
  job.setName = setup_.setName;
  Run(TFleetOperation::write, rows, std::move(job));
}

void TFleetDialog::CompareWithSetOnScreen() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !setup_.set) return;
  if (Refused(TFleetOperation::review, "Compare")) return;
  TFleetJob job = setup_.job;
  job.set = setup_.set;
  job.setName = setup_.setName;
  Run(TFleetOperation::review, rows, std::move(job));
}

bool TFleetDialog::Refused(TFleetOperation operation, const std::string& title) {
  const TFleetJob& job = setup_.job;
  // FleetRefusal decides from the rights word, the access in force and the user number. Any text
  // it gives is shown, and the operation does not start.
  const auto refusal =
      FleetRefusal(operation, job.configuration.rights, job.access, job.configuration.userNumber);
  if (refusal) ui_.ShowMessage({title, *refusal});
  return refusal.has_value();
}

void TFleetDialog::ShowDifferences() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const auto& changes = model_->Rows()[static_cast<std::size_t>(rows.front())].changes;
  if (changes) ui_.ShowChanges(*changes);
}

void TFleetDialog::LookAtPorts() {
  // A pass already running is left alone; its end rearms the timer.
  if (fleet_) return;
  model_->SetListedPorts(setup_.listPorts());
  std::vector<int> rows(static_cast<std::size_t>(model_->rowCount()));
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = static_cast<int>(row);
  // With no ports, no pass will end to rearm the timer, so it is rearmed here.
  if (rows.empty()) {
    rhythm_->start(setup_.intervalMs);
    return;
  }
  Start(TFleetOperation::info, std::move(rows), setup_.job);
}

void TFleetDialog::Run(TFleetOperation operation, std::vector<int> rows, TFleetJob job) {
  summary_->clear();
  // With no pass running, the operation starts now; otherwise it is parked until the running pass
  // ends.
  if (!fleet_) return Start(operation, std::move(rows), std::move(job));
  // The look at the ports under way ends first: one session a port at a time.
  waiting_ = [this, operation, rows = std::move(rows), job = std::move(job)] {
    Start(operation, rows, job);
  };
  summary_->setText("Waiting for the ports\u2026");
  RefreshButtons();
}

void TFleetDialog::Start(TFleetOperation operation, std::vector<int> rows, TFleetJob job) {
  // Stopping the timer keeps an info pass from starting over this one.
  rhythm_->stop();
  operation_ = operation;
  job.operation = operation;
  // The ports are taken from the rows before rows_ is replaced; result and relay index i belong to
  // rows_[i].
  job.ports = PortsOf(rows);
  rows_ = std::move(rows);
  results_.assign(rows_.size(), {});
  finished_ = 0;
  // Rows are marked as started and the summary is cleared only for real transfers, not for info
  // passes.
  if (operation != TFleetOperation::info) {
    model_->Started(rows_);
    summary_->clear();
  }
  // The relay is made before the fleet that reports into it, and both exist before Start, so the
  // first callback finds them.
  relay_ = std::make_unique<TRelay>(*this, rows_.size());
  fleet_ = std::make_unique<TFleet>(std::move(job), *relay_);
  RefreshButtons();
  fleet_->Start();
}

void TFleetDialog::Progressed() {
  // Info passes show no progress. A call queued from a pass that has since ended finds relay_ null
  // and does nothing.
  if (!relay_ || operation_ == TFleetOperation::info) return;
  const auto latest = relay_->Take();
  for (std::size_t index = 0; index < latest.size(); ++index)
    if (latest[index]) model_->Progressed(rows_[index], *latest[index]);
}

void TFleetDialog::ChargerFinished(std::size_t index, const TFleetChargerResult& result) {
  results_[index] = result;
  if (operation_ == TFleetOperation::info)
    model_->Found(rows_[index], result);
  else
    model_->Finished(rows_[index], operation_, result);
  // The pass is over when the count reaches the number of rows. With three ports, the third call
  // ends it, whichever charger that is.
  if (++finished_ == rows_.size()) FleetFinished();
}

void TFleetDialog::FleetFinished() {
  // The fleet is reset before the relay, as its threads report through it.
  fleet_.reset();
  relay_.reset();
  if (operation_ != TFleetOperation::info) {
    summary_->setText(QString::fromStdString(SummaryText(operation_, Summarize(results_))));
    emit OperationFinished();
  }
  RefreshButtons();
  if (waiting_) {
    // waiting_ is emptied before the call, so Start's RefreshButtons already sees nothing parked.
    std::exchange(waiting_, nullptr)();
    return;
  }
  // Otherwise the next info pass comes after the interval, unless the dialog was closed.
  if (!closed_) rhythm_->start(setup_.intervalMs);
}
