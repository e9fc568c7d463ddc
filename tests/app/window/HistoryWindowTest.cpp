/*
 * Checks that reads are kept in the history and how the history dialog lists, filters, pages,
 * opens, compares and copies entries. It also checks that another history file can be chosen in
 * the options and that unusable files are refused. Some tests go through a main window whose ui
 * answers questions, files and input dialogs. Others build a THistoryDialog directly on a
 * THistoryStore filled by the test. The helpers read the table named "historyTable", so they see
 * only the rows its model has loaded so far.
 */
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>
#include <fstream>

#include "DialogsTestModal.h"
#include "WindowFixture.h"
#include "app/window/HistoryDialog.h"
#include "files/ParameterFile.h"
#include "history/HistorySet.h"

namespace {

QAbstractItemModel& Model(THistoryDialog& dialog) {
  return *dialog.findChild<QTableView*>("historyTable")->model();
}

std::string Cell(THistoryDialog& dialog, int row, int column) {
  return Model(dialog).index(row, column).data().toString().toStdString();
}

int Rows(THistoryDialog& dialog) {
  return Model(dialog).rowCount();
}

void Click(THistoryDialog& dialog, const char* button) {
  dialog.findChild<QPushButton*>(button)->click();
}

TEST_F(WindowWithCharger, AReadIsKeptAndTheHistoryListsAndOpensIt) {
  const std::string history = dir.File("history.sqlite");
  Settings()->setValue("HISTORY_FILE", QString::fromStdString(history));
  // The charger is started at address 1, and the test waits for "Connected" before reading.
  auto window = Window(StartCharger({"--address", "1", "--version-code", "6"}));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  TSession& s = window->Session();

  // One read keeps exactly one entry, holding the page as read, in the database that HISTORY_FILE
  // names.
  Find<QAction>(*window, "readItem")->trigger();
  ASSERT_EQ(s.image.valid, 1);
  const TPage read = s.image.page;
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(s.History()->List(entries), std::nullopt);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].action, THistoryAction::read);
  EXPECT_EQ(entries[0].page, read);
  EXPECT_EQ(s.History()->Connection().database, history);

  // An edit on screen, typed into "Aut. restart charging", compared with the entry.
  auto* days = Find<QWidget>(*window, "restartDays");
  // Ctrl+A selects the field's text, so typing 9 replaces the value instead of adding to it.
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(days, "9");
  WhenOpen<THistoryDialog>([&](THistoryDialog& dialog) {
    ASSERT_EQ(Rows(dialog), 1);
    EXPECT_EQ(Cell(dialog, 0, 0), HistoryLocalTime(entries[0]));
    EXPECT_EQ(Cell(dialog, 0, 1), "4660");
    EXPECT_EQ(Cell(dialog, 0, 2), "TC-101 24V 17A");
    EXPECT_EQ(Cell(dialog, 0, 3), "2.06, revision: 1.005");
    EXPECT_EQ(Cell(dialog, 0, 4), "read");
    EXPECT_EQ(Cell(dialog, 0, 5), "189");
    // A different serial leaves no rows and disables Open; the right serial brings the entry back.
    dialog.findChild<QLineEdit*>("serialFilter")->setText("4661");
    EXPECT_EQ(Rows(dialog), 0);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("openEntryButton")->isEnabled());
    dialog.findChild<QLineEdit*>("serialFilter")->setText("4660");
    ASSERT_EQ(Rows(dialog), 1);
    Click(dialog, "compareEntryButton");
    dialog.reject();
  });
  Find<QAction>(*window, "historyItem")->trigger();
  // Compare records one review, checked once the dialog is gone: from the 9 on screen to the
  // entry's 30.
  ASSERT_EQ(ui.reviews.size(), 1u);
  EXPECT_EQ(ui.reviews[0].title, "Compare with the set on screen");
  EXPECT_EQ(ChangeLines(ui.reviews[0].changes), "Aut. restart charging [days]: 9 -> 30\n");

  // Open: the entry's set on screen, as a loaded file is.
  s.image.modified = 1;
  ui.yesNo = {true};  // "Load new parameters?"
  WhenOpen<THistoryDialog>([&](THistoryDialog& dialog) { Click(dialog, "openEntryButton"); });
  Find<QAction>(*window, "historyItem")->trigger();
  EXPECT_EQ(s.image.page, read);
  // The entry is loaded as a file is, and the window title names its serial and local time.
  EXPECT_EQ(s.State().loadedFromFile, 1);
  EXPECT_EQ(window->windowTitle().toStdString(),
            "BATLINK-[History: serial 4660, " + HistoryLocalTime(entries[0]) + "]");

  s.image.modified = 0;
  window->close();
  // Closing the window leaves HISTORY_FILE naming the same database.
  EXPECT_EQ(Settings()->value("HISTORY_FILE").toString().toStdString(), history);
}

TEST_F(MainWindowTest, AnotherHistoryFileIsChosenInTheOptions) {
  auto window = Window();
  // ui.files answers the file chooser; the chosen database becomes the session's history and is
  // saved in the settings on close.
  ui.files = {dir.File("bench.sqlite")};
  Find<QAction>(*window, "historyFileItem")->trigger();
  EXPECT_EQ(ui.dialogs.back().title, "History file");
  EXPECT_EQ(window->Session().History()->Connection().database, dir.File("bench.sqlite"));
  window->close();
  EXPECT_EQ(Settings()->value("HISTORY_FILE").toString().toStdString(), dir.File("bench.sqlite"));
}

TEST_F(MainWindowTest, AHistoryFileThatCannotBeOneIsRefusedWhenChosen) {
  auto window = Window();
  ui.files = {dir.File("bench.sqlite")};
  Find<QAction>(*window, "historyFileItem")->trigger();
  std::ofstream(dir.File("notes.txt")) << "notes";
  // Neither a special system path nor a plain text file is taken. Each gives one message naming
  // the chosen path, and the history stays in bench.sqlite.
  for (const std::string& chosen : {std::string("/proc/kmsg"), dir.File("notes.txt")}) {
    ui.messages.clear();
    ui.files = {chosen};
    Find<QAction>(*window, "historyFileItem")->trigger();
    ASSERT_EQ(ui.messages.size(), 1u) << chosen;
    EXPECT_EQ(ui.messages[0].title, "History file");
    EXPECT_TRUE(ui.messages[0].text.starts_with("The history cannot be kept in " + chosen + ": "))
        << ui.messages[0].text;
    EXPECT_EQ(window->Session().History()->Connection().database, dir.File("bench.sqlite"));
  }
  window->close();
  EXPECT_EQ(Settings()->value("HISTORY_FILE").toString().toStdString(), dir.File("bench.sqlite"));
}

// The dialog with a few entries; BATLINK_HISTORY_SHOT names a PNG file to keep a picture of it in.
TEST_F(MainWindowTest, TheHistoryDialogListsNewestFirst) {
  // The entries are stored oldest first, and the dialog must show them newest first by time.
  THistoryStore store(HistoryFile(dir.File("shown.sqlite")));
  const struct {
    const char* time;
    unsigned serial;
    THistoryAction action;
  } kept[] = {{"2026-11-30T09:12:00Z", 4660, THistoryAction::read},
              {"2026-12-01T14:03:27Z", 4660, THistoryAction::beforeWrite},
              {"2026-12-01T14:03:41Z", 4660, THistoryAction::write},
              {"2026-12-02T08:45:10Z", 1207, THistoryAction::transfer}};
  TParameters sample;
  ASSERT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  for (const auto& k : kept) {
    THistoryEntry entry;
    entry.time = k.time;
    entry.serial = k.serial;
    entry.action = k.action;
    entry.page = sample.page;
    // The serial is also put into the page, high byte first, as KeepMany does.
    entry.page[PageOffset::serialNumber] = static_cast<std::uint8_t>(k.serial >> 8);
    entry.page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(k.serial);
    entry.chargerType = sample.ChargerTypeIndex();
    entry.versionHundredths = 206;
    entry.revisionMajor = 2;
    entry.revisionMinor = 7;
    entry.userNumber = "1234";
    ASSERT_EQ(store.Add(entry), std::nullopt);
  }
  // The second callback allows every action but write, so Write is disabled while Save is not.
  THistoryDialog dialog(
      store, [](THistoryDialog::TAction, const THistoryEntry&) { return false; },
      [](THistoryDialog::TAction action) { return action != THistoryDialog::TAction::write; },
      nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_EQ(Rows(dialog), 4);
  EXPECT_EQ(Cell(dialog, 0, 1), "1207");
  EXPECT_EQ(Cell(dialog, 0, 4), "transfer");
  EXPECT_EQ(Cell(dialog, 2, 4), "before-write");
  EXPECT_EQ(Cell(dialog, 3, 4), "read");
  EXPECT_FALSE(dialog.findChild<QPushButton*>("writeEntryButton")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("saveEntryButton")->isEnabled());
  // A picture is kept only when the variable is set.
  if (const char* shot = std::getenv("BATLINK_HISTORY_SHOT")) {
    EXPECT_TRUE(dialog.grab().save(shot, "PNG"));
  }
}

// A history of `count` entries of two chargers, stored one second apart.
void KeepMany(const std::string& path, int count) {
  THistoryStore store(HistoryFile(path));
  for (int n = 0; n < count; ++n) {
    THistoryEntry entry;
    // Each entry is one second after the one before it, so the order by time is the order of n.
    entry.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)
                     .addSecs(n)
                     .toString(Qt::ISODate)
                     .toStdString();
    // Even n gives 4660 and odd n gives 1207, 225 of each out of 450.
    entry.serial = n % 2 == 0 ? 4660 : 1207;
    entry.page[PageOffset::serialNumber] = static_cast<std::uint8_t>(entry.serial >> 8);
    entry.page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(entry.serial);
    entry.userNumber = std::to_string(n);  // tells the entries apart
    ASSERT_EQ(store.Add(entry), std::nullopt);
  }
}

// Column 5 shows the user number, here n, so row r of the full list holds 449 - r.
TEST_F(MainWindowTest, TheHistoryDialogReadsFurtherEntriesAsThePersonScrolls) {
  const std::string path = dir.File("long.sqlite");
  KeepMany(path, 450);
  THistoryStore store(HistoryFile(path));
  THistoryDialog dialog(
      store, [](THistoryDialog::TAction, const THistoryEntry&) { return false; },
      [](THistoryDialog::TAction) { return true; }, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* table = dialog.findChild<QTableView*>("historyTable");
  // The newest at once, not every entry.
  EXPECT_LT(Rows(dialog), 450);
  EXPECT_EQ(Cell(dialog, 0, 5), "449");
  // Scrolling to the bottom has the dialog read further entries; 50 rounds bound the loop, so a
  // dialog that never reads more fails instead of hanging.
  for (int scrolls = 0; scrolls < 50 && Rows(dialog) < 450; ++scrolls) {
    table->scrollToBottom();
    QApplication::processEvents();
  }
  ASSERT_EQ(Rows(dialog), 450);
  for (int row = 0; row < 450; ++row)
    ASSERT_EQ(Cell(dialog, row, 5), std::to_string(449 - row)) << row;  // each once, in order

  // The filter is a question to the history, and pages as the whole list does.
  dialog.findChild<QLineEdit*>("serialFilter")->setText("1207");
  // Only odd n belong to 1207, so the newest is 449 and the oldest, at row 224, is 1.
  EXPECT_LT(Rows(dialog), 225);
  EXPECT_EQ(Cell(dialog, 0, 5), "449");
  for (int scrolls = 0; scrolls < 50 && Rows(dialog) < 225; ++scrolls) {
    table->scrollToBottom();
    QApplication::processEvents();
  }
  ASSERT_EQ(Rows(dialog), 225);
  EXPECT_EQ(Cell(dialog, 224, 5), "1");
  // A filter that is not a number lists nothing and says why.
  dialog.findChild<QLineEdit*>("serialFilter")->setText("x");
  EXPECT_EQ(Rows(dialog), 0);
  EXPECT_EQ(dialog.findChild<QLabel*>("historyProblem")->text().toStdString(),
            "\"x\" is no serial number.");
}

TEST_F(MainWindowTest, CopyToPutsEveryEntryIntoAnotherHistoryOnce) {
  const std::string path = dir.File("pc.sqlite"), backup = dir.File("backup.sqlite");
  KeepMany(path, 5);
  THistoryStore store(HistoryFile(path));
  THistoryDialog dialog(
      store, [](THistoryDialog::TAction, const THistoryEntry&) { return false; },
      [](THistoryDialog::TAction) { return true; }, nullptr);
  // The first copy puts all five entries in; the second finds them all there and copies none.
  for (const long long copied : {5, 0}) {
    // Answers the input dialog that the button opens, typing the backup path and accepting it.
    WhenOpen<QInputDialog>([&](QInputDialog& ask) {
      ask.setTextValue(QString::fromStdString(backup));
      ask.accept();
    });
    Click(dialog, "copyHistoryButton");
    EXPECT_EQ(dialog.findChild<QLabel*>("historyProblem")->text().toStdString(),
              "Copied " + std::to_string(copied) + " entries from " + path + " to " + backup +
                  "; every other one was there already.");
  }
  std::vector<THistoryEntry> copied;
  // After both copies the backup holds five entries, not ten.
  ASSERT_EQ(THistoryStore(HistoryFile(backup)).List(copied), std::nullopt);
  EXPECT_EQ(copied.size(), 5u);
}

}  // namespace
