#include "app/window/HistoryDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "history/HistorySet.h"

namespace {

const QStringList kColumns = {"Time",     "Serial number", "Charger type",
                              "Firmware", "Action",        "User"};

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

THistoryDialog::THistoryDialog(THistoryStore& store, TAct act, TAllowed allowed, QWidget* parent)
    : QDialog(parent),
      store_(store),
      act_(std::move(act)),
      allowed_(std::move(allowed)),
      filter_(new QLineEdit(this)),
      table_(new QTableWidget(0, static_cast<int>(kColumns.size()), this)),
      problem_(new QLabel(this)),
      open_(Button("openEntryButton", "&Open", this)),
      compare_(Button("compareEntryButton", "&Compare with the set on screen", this)),
      saveAs_(Button("saveEntryButton", "&Save as\u2026", this)),
      write_(Button("writeEntryButton", "&Write to the charger", this)) {
  setObjectName("historyDialog");
  setWindowTitle("History");
  resize(760, 420);
  filter_->setObjectName("serialFilter");
  filter_->setPlaceholderText("all chargers");
  filter_->setClearButtonEnabled(true);
  filter_->setMaximumWidth(180);
  table_->setObjectName("historyTable");
  table_->setHorizontalHeaderLabels(kColumns);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  problem_->setObjectName("historyProblem");
  problem_->setWordWrap(true);
  problem_->hide();

  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel("Serial &number:", this);
  filterLabel->setBuddy(filter_);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_);
  filterRow->addStretch();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {open_, compare_, saveAs_, write_}) buttons->addWidget(button);
  buttons->addStretch();
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filterRow);
  layout->addWidget(table_);
  layout->addWidget(problem_);
  layout->addLayout(buttons);

  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(filter_, &QLineEdit::textChanged, this, &THistoryDialog::Reload);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &THistoryDialog::SelectionChanged);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { Act(TAction::open); });
  connect(open_, &QPushButton::clicked, this, [this] { Act(TAction::open); });
  connect(compare_, &QPushButton::clicked, this, [this] { Act(TAction::compare); });
  connect(saveAs_, &QPushButton::clicked, this, [this] { Act(TAction::saveAs); });
  connect(write_, &QPushButton::clicked, this, [this] { Act(TAction::write); });
  Reload();
}

void THistoryDialog::Reload() {
  const QString text = filter_->text().trimmed();
  bool number = false;
  const unsigned serial = text.toUInt(&number);
  std::optional<TMessage> problem;
  if (!text.isEmpty() && !number) {
    entries_.clear();
    problem = TMessage{"", "\"" + text.toStdString() + "\" is no serial number."};
  } else {
    problem = store_.List(entries_, text.isEmpty() ? std::nullopt : std::optional(serial));
  }
  problem_->setText(problem ? QString::fromStdString(problem->text) : QString());
  problem_->setVisible(problem.has_value());
  table_->setRowCount(static_cast<int>(entries_.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const THistoryEntry& e = entries_[static_cast<size_t>(row)];
    const std::string cells[] = {HistoryLocalTime(e),
                                 HistorySerialText(e),
                                 HistoryTypeName(e),
                                 HistoryFirmwareText(e),
                                 std::string(HistoryActionName(e.action)),
                                 e.userNumber};
    for (int column = 0; column < static_cast<int>(std::size(cells)); ++column)
      table_->setItem(row, column, Cell(cells[column]));
  }
  table_->resizeColumnsToContents();
  if (!entries_.empty()) table_->selectRow(0);
  SelectionChanged();
}

void THistoryDialog::SelectionChanged() {
  const bool selected = table_->currentRow() >= 0 && !table_->selectedItems().isEmpty();
  const std::pair<QPushButton*, TAction> buttons[] = {{open_, TAction::open},
                                                      {compare_, TAction::compare},
                                                      {saveAs_, TAction::saveAs},
                                                      {write_, TAction::write}};
  for (const auto& [button, action] : buttons) button->setEnabled(selected && allowed_(action));
}

void THistoryDialog::Act(TAction action) {
  const int row = table_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  if (!allowed_(action)) return;
  if (act_(action, entries_[static_cast<size_t>(row)])) accept();
}
