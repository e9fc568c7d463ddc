/*
 * Tests the changes dialog that TQtUserInterface builds from a TChangeReview. ConfirmChanges shows
 * a table of label, old value and new value under the review's headings and returns true only for
 * the Write button. ShowChanges with an empty change list shows the text alone. kReview holds the
 * title, the text, two changes, and the headings for the old and new columns.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/window/ChangesDialog.h"
#include "app/window/DialogsTestModal.h"
#include "app/window/QtUserInterface.h"

namespace {

const TChangeReview kReview{
    "Write parameters to charger",
    "Writing changes these parameters on the charger:",
    {{"restartDays", "Aut. restart charging [days]", "30", "4"},
     {"p2.maxVoltage", "Phase 2 Max. charg. voltage [V]", "28.80", "29.20"}},
    "On the charger",
    "To be written"};

TEST(ChangesDialog, TheWriteIsAskedWithCancelTheDefault) {
  QWidget owner;
  TQtUserInterface ui(&owner);
  // Enter, Escape, then the Write button.
  const std::vector<std::pair<std::function<void(QDialog&)>, bool>> closes = {
      {[](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, false},
      {[](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
      {[](QDialog& d) {
         QTest::mouseClick(d.findChild<QPushButton*>("writeChangesButton"), Qt::LeftButton);
       },
       true},
  };
  // Enter and Escape both give false, so Cancel is the default and Write must be clicked.
  for (const auto& [close, written] : closes) {
    WhenOpen<QDialog>([&](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName(), "ChangesDialog");
      EXPECT_EQ(dialog.windowTitle(), "Write parameters to charger");
      auto* table = dialog.findChild<QTableWidget*>("changesTable");
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->rowCount(), 2);
      // Column 1 carries the from heading, and column 2 carries the values to be written.
      EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "On the charger");
      EXPECT_EQ(table->item(1, 0)->text(), "Phase 2 Max. charg. voltage [V]");
      EXPECT_EQ(table->item(1, 2)->text(), "29.20");
      close(dialog);
    });
    EXPECT_EQ(ui.ConfirmChanges(TQuestion::writeChanges, kReview), written);
  }
}

TEST(ChangesDialog, NoChangesShowOnlyTheText) {
  QWidget owner;
  TQtUserInterface ui(&owner);
  TChangeReview same = kReview;
  same.text = "The charger already holds these parameters.";
  same.changes.clear();
  WhenOpen<QDialog>([](QDialog& dialog) {
    // An empty change list builds no table at all, only the text label.
    EXPECT_EQ(dialog.findChild<QTableWidget*>("changesTable"), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>("changesText")->text(),
              "The charger already holds these parameters.");
    QTest::keyClick(&dialog, Qt::Key_Return);  // Close
  });
  ui.ShowChanges(same);
}

}  // namespace
