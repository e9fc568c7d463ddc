/*
 * Shows a TChangeReview as a dialog: its text, a read-only table of the changes, and a line naming
 * further differences. The table has one row per change (label, old text, new text) under the
 * review's two headings. The purpose picks the buttons, Write and Cancel for a confirmation or
 * Close otherwise. The button box is wired to accept and reject.
 */
#include "app/window/ChangesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window/TitleRoom.h"

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QTableWidget* ChangesTable(const TChangeReview& review, QWidget* parent) {
  // The row count comes from the number of changes, so the loop fills each row exactly once.
  auto* table = new QTableWidget(static_cast<int>(review.changes.size()), 3, parent);
  table->setObjectName("changesTable");
  table->setHorizontalHeaderLabels({"Parameter", Text(review.fromHeading), Text(review.toHeading)});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setAlternatingRowColors(true);
  for (int row = 0; row < table->rowCount(); ++row) {
    const TFieldChange& change = review.changes[static_cast<size_t>(row)];
    int column = 0;
    // Each row's three texts go to columns 0, 1 and 2 in order; the table takes ownership of each
    // item.
    for (const std::string* text : {&change.label, &change.from, &change.to})
      table->setItem(row, column++, new QTableWidgetItem(Text(*text)));
  }
  // The label column takes the spare width, and the value columns are fitted to their text.
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->resizeColumnsToContents();
  return table;
}

}  // namespace

TChangesDialog::TChangesDialog(const TChangeReview& review, TPurpose purpose, QWidget* parent)
    : QDialog(parent) {
  setObjectName("ChangesDialog");
  setWindowTitle(Text(review.title));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(Text(review.text), this);
  text->setObjectName("changesText");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  layout->addWidget(text);
  // With no changes the table is left out, and the dialog is made 140 high instead of 420.
  if (!review.changes.empty()) layout->addWidget(ChangesTable(review, this), 1);
  if (!review.alsoDifferent.empty()) {
    auto* also = new QLabel(Text(AlsoDifferentLine(review.alsoDifferent)), this);
    also->setObjectName("alsoDifferentText");
    also->setTextFormat(Qt::PlainText);
    also->setWordWrap(true);
    layout->addWidget(also);
  }

  auto* buttons = new QDialogButtonBox(this);
  if (purpose == TPurpose::confirmWrite) {
    QPushButton* write = buttons->addButton("&Write", QDialogButtonBox::AcceptRole);
    write->setObjectName("writeChangesButton");
    // Write is not auto-default and Cancel is the default, so Enter cancels; writing needs a click
    // or Alt+W.
    write->setAutoDefault(false);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setDefault(true);
    cancel->setFocus();
  } else {
    // Close has the reject role, so the dialog always ends rejected in this mode.
    buttons->addButton(QDialogButtonBox::Close)->setDefault(true);
  }
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The minimum width is whatever TitleRoom needs for the title, and the starting width is at
  // least 640.
  setMinimumWidth(TitleRoom(windowTitle()));
  resize(std::max(640, minimumWidth()), review.changes.empty() ? 140 : 420);
}
