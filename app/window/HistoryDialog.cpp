/*
 * Builds the History dialog and ties its filter, table and buttons to the model and to the
 * callbacks the window passed in. Each filter change reloads the model from the newest entry, each
 * selection change enables the four entry buttons through `allowed`, and a button hands the
 * selected entry to `act`, closing the dialog when that returns true. Every problem, whether a bad
 * filter, a failed read, rows not whole or the outcome of a copy, appears in the one label below
 * the table, hidden while there is none.
 */
#include "app/window/HistoryDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/window/HistoryModel.h"
#include "app/window/NamedButton.h"


// The model and widgets are children of the dialog, so Qt deletes them with it.
THistoryDialog::THistoryDialog(THistoryStore& store, TAct act, TAllowed allowed, QWidget* parent)
    : QDialog(parent),
      store_(store),
      act_(std::move(act)),
      allowed_(std::move(allowed)),
      model_(new THistoryModel(store, this)),
      filter_(new QLineEdit(this)),
      table_(new QTableView(this)),
      problem_(new QLabel(this)),
      open_(NamedButton("openEntryButton", "&Open", this)),
      compare_(NamedButton("compareEntryButton", "&Compare with the set on screen", this)),
      saveAs_(NamedButton("saveEntryButton", "&Save as\u2026", this)),
      write_(NamedButton("writeEntryButton", "&Write to the charger", this)),
      copy_(NamedButton("copyHistoryButton", "Co&py to\u2026", this)) {
  setObjectName("historyDialog");
  setWindowTitle("History");
  resize(760, 420);
  filter_->setObjectName("serialFilter");
  filter_->setPlaceholderText("all chargers");
  filter_->setClearButtonEnabled(true);
  filter_->setMaximumWidth(180);
  table_->setObjectName("historyTable");
  table_->setModel(model_);
  // Read-only, whole-row, single selection: Act always takes exactly one entry.
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  problem_->setObjectName("historyProblem");
  problem_->setWordWrap(true);
  // Stays hidden until ShowProblem has something to say.
  problem_->hide();

  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel("Serial &number:", this);
  // The buddy lets Alt+N, from "&number", move the focus to the filter.
  filterLabel->setBuddy(filter_);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_);
  filterRow->addStretch();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {open_, compare_, saveAs_, write_}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(copy_);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filterRow);
  layout->addWidget(table_);
  layout->addWidget(problem_);
  layout->addLayout(buttons);

  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(filter_, &QLineEdit::textChanged, this, &THistoryDialog::Reload);
  // The selection model exists only once setModel has run, so this connection must come after it.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &THistoryDialog::SelectionChanged);
  // A double click acts like Open and passes the same checks in Act.
  connect(table_, &QTableView::doubleClicked, this, [this] { Act(TAction::open); });
  connect(open_, &QPushButton::clicked, this, [this] { Act(TAction::open); });
  connect(compare_, &QPushButton::clicked, this, [this] { Act(TAction::compare); });
  connect(saveAs_, &QPushButton::clicked, this, [this] { Act(TAction::saveAs); });
  connect(write_, &QPushButton::clicked, this, [this] { Act(TAction::write); });
  connect(copy_, &QPushButton::clicked, this, &THistoryDialog::CopyTo);
  // Fills the table and sets the buttons before the dialog is first shown.
  Reload();
}

void THistoryDialog::Reload() {
  const QString text = filter_->text().trimmed();
  bool number = false;
  const unsigned serial = text.toUInt(&number);
  // The filter must be empty or a whole number up to 0xFFFF: "123" filters, "" lists all, "70000"
  // or "12a" empties the table and says why.
  if (!text.isEmpty() && (!number || serial > 0xFFFF)) {
    model_->Clear();
    ShowProblem(TMessage{"", "\"" + text.toStdString() + "\" is no serial number."});
  } else {
    // An empty filter passes no serial, so every charger is listed.
    model_->Restart(text.isEmpty() ? std::nullopt : std::optional(serial));
    ShowProblem(model_->Problem());
  }
  table_->resizeColumnsToContents();
  // Selecting the first row enables the buttons at once; with no rows, selectRow is not reached
  // and the explicit SelectionChanged below disables them.
  if (model_->rowCount() > 0) table_->selectRow(0);
  SelectionChanged();
}

void THistoryDialog::ShowProblem(const std::optional<TMessage>& problem) {
  problem_->setText(problem ? QString::fromStdString(problem->text) : QString());
  problem_->setVisible(problem.has_value());
}

void THistoryDialog::SelectionChanged() {
  const bool selected = table_->selectionModel()->hasSelection();
  const std::pair<QPushButton*, TAction> buttons[] = {{open_, TAction::open},
                                                      {compare_, TAction::compare},
                                                      {saveAs_, TAction::saveAs},
                                                      {write_, TAction::write}};
  // Each button needs a selected row and its action allowed; allowed_ is asked anew on every
  // selection change, so a change of rights meanwhile shows here.
  for (const auto& [button, action] : buttons) button->setEnabled(selected && allowed_(action));
  // Rows that are not whole stay named as the person moves through the rest.
  if (model_->Problem() && problem_->isHidden()) ShowProblem(model_->Problem());
}

void THistoryDialog::Act(TAction action) {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  // Checked again here because a double click reaches Act even while the buttons are disabled.
  if (rows.isEmpty() || !allowed_(action)) return;
  // The dialog stays open when act_ returns false.
  if (act_(action, model_->Entry(rows.first().row()))) accept();
}

void THistoryDialog::CopyTo() {
  bool ok = false;
  // A modal text question; ok is false when the person cancels.
  const QString location =
      QInputDialog::getText(this, "Copy the history to",
                            "Every entry not there yet is copied into this history: a file, or "
                            "postgresql://USER@HOST:PORT/DATABASE.",
                            QLineEdit::Normal, QString(), &ok);
  // Cancel or blank input copies nothing and leaves the label as it was.
  if (!ok || location.trimmed().isEmpty()) return;
  std::optional<TMessage> failure;
  // A second store that lives only for this call; any message it reports lands in failure.
  THistoryStore target(HistoryFile(""), [&](const TMessage& message) { failure = message; });
  // The copy runs only when setting the location reports nothing.
  failure = target.SetLocation(location.trimmed().toStdString());
  long long copied = 0;
  std::vector<long long> notWhole;
  if (!failure) failure = store_.CopyTo(target, copied, notWhole);
  // Success and failure share the problem label; the success text names both connections and how
  // many entries were copied.
  ShowProblem(failure ? *failure
                      : TMessage{kHistoryTitle, HistoryCopyText(store_.Connection(),
                                                                target.Connection(), copied)});
}
