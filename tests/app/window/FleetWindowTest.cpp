#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <filesystem>
#include <map>
#include <set>

#include "DialogsTestModal.h"
#include "WindowFixture.h"
#include "app/window/FleetDialog.h"
#include "app/window/FleetTableModel.h"
#include "files/ParameterFile.h"
#include "model/ChargerTypes.h"
#include "support/SimulatedChargers.h"
#include "support/WriteFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOperationMs = 120000;  // a generous bound on a busy machine

// Virtual chargers on pseudo-terminals of their own, each with its own serial
// number, and the window in front of them.
class FleetWindow : public MainWindowTest {
 protected:
  using TCharger = TSimulatedChargers::TCharger;
  TSimulatedChargers simulated{dir};
  std::vector<TCharger>& chargers = simulated.chargers;

  static TParameters Sample() { return TSimulatedChargers::Sample(); }
  static TPage ChargerPage(unsigned serial, bool otherType = false) {
    return TSimulatedChargers::ChargerPage(serial, otherType);
  }
  void StartCharger(const TPage& page) { simulated.Start(page, "1"); }
  std::vector<TPage> StopChargers() { return simulated.Stop(); }
};

std::string Cell(TFleetDialog& dialog, int row, int column) {
  return dialog.Model().index(row, column).data().toString().toStdString();
}

int RowOf(TFleetDialog& dialog, const std::string& port) {
  for (int row = 0; row < dialog.Model().rowCount(); ++row)
    if (Cell(dialog, row, TFleetTableModel::portColumn) == port) return row;
  return -1;
}

void TypePort(TFleetDialog& dialog, const std::string& port) {
  dialog.findChild<QLineEdit*>("typedPort")->setText(QString::fromStdString(port));
  dialog.findChild<QPushButton*>("addPortButton")->click();
}

// Clicks `button` and waits for the operation it starts to end.
bool RunOperation(TFleetDialog& dialog, const char* button) {
  QSignalSpy finished(&dialog, &TFleetDialog::OperationFinished);
  auto* pushed = dialog.findChild<QPushButton*>(button);
  if (!pushed->isEnabled()) return false;
  pushed->click();
  return finished.count() > 0 || finished.wait(kOperationMs);
}

TEST_F(FleetWindow, ReadsTheChargersOfAllPortsToAFolderAndWritesTheSetOnScreenToThem) {
  const std::string history = dir.File("history.sqlite");
  Settings()->setValue("HISTORY_FILE", QString::fromStdString(history));
  StartCharger(ChargerPage(7001));
  StartCharger(ChargerPage(7002));
  StartCharger(ChargerPage(7003, true));  // not of the set's type
  const std::string dead = dir.File("no-charger-here");

  // The set on screen: the sample with an edit of its own.
  TParameters set = Sample();
  set.page[PageOffset::restartDays] = 9;
  set.UpdateChecks();
  const std::string setFile = dir.File("set.T61");
  ASSERT_EQ(SaveFile(set, setFile), kFileOk);
  auto window = Window(dir.File("window-port"));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  TSession& s = window->Session();
  ASSERT_TRUE(s.Files().LoadParameters(setFile));
  const std::vector<std::string> listed = s.Monitor().Ports();  // whatever this machine has

  fs::create_directories(dir.File("out"));
  std::string question;
  ui.yesNo = {true};
  WhenOpen<TFleetDialog>([&](TFleetDialog& dialog) {
    for (const TCharger& charger : chargers) TypePort(dialog, charger.link);
    TypePort(dialog, dead);
    // Every charger is found with its serial number, type and firmware.
    const std::map<std::string, std::string> serials = {
        {chargers[0].link, "7001"}, {chargers[1].link, "7002"}, {chargers[2].link, "7003"}};
    ASSERT_TRUE(WaitFor(
        [&] {
          for (const auto& [port, serial] : serials)
            if (RowOf(dialog, port) < 0 ||
                Cell(dialog, RowOf(dialog, port), TFleetTableModel::serialColumn) != serial)
              return false;
          return RowOf(dialog, dead) >= 0 && Cell(dialog, RowOf(dialog, dead),
                                                  TFleetTableModel::stateColumn) == "not answering";
        },
        kOperationMs));
    for (int i = 0; i < 3; ++i) {
      const TCharger& charger = chargers[static_cast<std::size_t>(i)];
      const int row = RowOf(dialog, charger.link);
      TParameters page;
      page.page = charger.page;
      EXPECT_EQ(Cell(dialog, row, TFleetTableModel::typeColumn),
                CHARGER_TYPES[static_cast<std::size_t>(page.ChargerTypeIndex())].name);
      EXPECT_EQ(Cell(dialog, row, TFleetTableModel::firmwareColumn).substr(0, 4), "2.06");
      EXPECT_EQ(Cell(dialog, row, TFleetTableModel::stateColumn), "connected");
    }

    // Read to folder: one file per charger, named by its serial number.
    dialog.chooseFolder = [&](const std::string&) { return dir.File("out"); };
    dialog.findChild<QTableView*>("fleetTable")->selectAll();
    ASSERT_TRUE(RunOperation(dialog, "readButton"));
    const std::string deadCount = std::to_string(1 + listed.size());
    EXPECT_EQ(dialog.Summary().toStdString(), "3 read, " + deadCount + " not answering");
    for (int i = 0; i < 3; ++i) {
      TParameters read;
      const std::string file = dir.File("out/" + std::to_string(7001 + i) + ".T61");
      ASSERT_EQ(LoadFile(read, file), TLoadResult::ok) << file;
      EXPECT_EQ(read.page, chargers[static_cast<std::size_t>(i)].page) << file;
      EXPECT_EQ(Cell(dialog, RowOf(dialog, chargers[static_cast<std::size_t>(i)].link),
                     TFleetTableModel::resultColumn),
                "read");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), fs::directory_iterator()), 3);
    EXPECT_EQ(Cell(dialog, RowOf(dialog, dead), TFleetTableModel::resultColumn).substr(0, 13),
              "not answering");

    // Write the set on screen: asked once, the other type refused on its own row.
    ASSERT_TRUE(RunOperation(dialog, "writeButton"));
    EXPECT_EQ(dialog.Summary().toStdString(),
              "2 written, 1 refused, " + deadCount + " not answering");
    EXPECT_EQ(Cell(dialog, RowOf(dialog, chargers[0].link), TFleetTableModel::resultColumn),
              "written");
    EXPECT_EQ(Cell(dialog, RowOf(dialog, chargers[1].link), TFleetTableModel::resultColumn),
              "written");
    EXPECT_EQ(
        Cell(dialog, RowOf(dialog, chargers[2].link), TFleetTableModel::resultColumn).substr(0, 8),
        "refused:");
    EXPECT_EQ(Cell(dialog, RowOf(dialog, dead), TFleetTableModel::resultColumn).substr(0, 13),
              "not answering");
    dialog.reject();
  });
  Find<QAction>(*window, "fleetItem")->trigger();

  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].title, kWriteParametersTitle);
  EXPECT_EQ(ui.questionKinds[0], TQuestion::writeFleet);
  // The set, the ports and how many chargers.
  const std::string& asked = ui.questions[0].text;
  EXPECT_EQ(asked.rfind("Write the parameters of " + setFile + " (TC-101 24V 17A", 0), 0u) << asked;
  EXPECT_NE(asked.find(") to the " + std::to_string(4 + listed.size()) + " chargers on "),
            std::string::npos)
      << asked;
  for (const TCharger& charger : chargers)
    EXPECT_NE(asked.find(charger.link), std::string::npos) << asked;
  EXPECT_NE(asked.find(dead + "?"), std::string::npos) << asked;

  // The chargers of the set's type hold it, the other is untouched.
  const auto pages = StopChargers();
  EXPECT_EQ(pages[0], IntendedPage(set, chargers[0].page, 6, 189));
  EXPECT_EQ(pages[1], IntendedPage(set, chargers[1].page, 6, 189));
  EXPECT_EQ(pages[2], chargers[2].page);

  // Every outcome in the history, as the single commands keep it.
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(s.History()->List(entries), std::nullopt);
  std::multiset<std::pair<unsigned, THistoryAction>> kept;
  for (const THistoryEntry& entry : entries) kept.insert({entry.serial, entry.action});
  const std::multiset<std::pair<unsigned, THistoryAction>> expected = {
      {7001, THistoryAction::read},        {7002, THistoryAction::read},
      {7003, THistoryAction::read},        {7001, THistoryAction::beforeWrite},
      {7002, THistoryAction::beforeWrite}, {7001, THistoryAction::write},
      {7002, THistoryAction::write}};
  EXPECT_EQ(kept, expected);
}

// The window lets go of its own port while the dialog is open, and takes it up
// again after; a comparison changes nothing and shows each charger's
// differences as the review before a write does; a folder that cannot take the
// files is refused before any charger is touched.
TEST_F(FleetWindow, ComparesWithTheSetOnScreenWhileTheWindowLetsGoOfItsPort) {
  Settings()->setValue("HISTORY_FILE", QString::fromStdString(dir.File("history.sqlite")));
  StartCharger(ChargerPage(7101));
  StartCharger(ChargerPage(7102));
  TParameters set = Sample();
  set.page[PageOffset::restartDays] = 9;
  set.UpdateChecks();
  const std::string setFile = dir.File("set.T61");
  ASSERT_EQ(SaveFile(set, setFile), kFileOk);
  auto window = Window(chargers[0].link);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  TSession& s = window->Session();
  ASSERT_TRUE(s.Files().LoadParameters(setFile));

  WhenOpen<TFleetDialog>([&](TFleetDialog& dialog) {
    EXPECT_EQ(s.Port().isOpen, 0);
    for (const TCharger& charger : chargers) TypePort(dialog, charger.link);
    ASSERT_TRUE(WaitFor(
        [&] {
          return RowOf(dialog, chargers[0].link) >= 0 && RowOf(dialog, chargers[1].link) >= 0 &&
                 Cell(dialog, RowOf(dialog, chargers[0].link), TFleetTableModel::serialColumn) ==
                     "7101" &&
                 Cell(dialog, RowOf(dialog, chargers[1].link), TFleetTableModel::serialColumn) ==
                     "7102";
        },
        kOperationMs));
    auto* table = dialog.findChild<QTableView*>("fleetTable");
    const auto selectPorts = [&](std::vector<std::string> ports) {
      table->clearSelection();
      for (const std::string& port : ports)
        table->selectionModel()->select(dialog.Model().index(RowOf(dialog, port), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    selectPorts({chargers[0].link, chargers[1].link});

    ASSERT_TRUE(RunOperation(dialog, "compareButton"));
    EXPECT_EQ(dialog.Summary().toStdString(), "2 reviewed");
    selectPorts({chargers[1].link});
    dialog.findChild<QPushButton*>("differencesButton")->click();
    ASSERT_EQ(ui.reviews.size(), 1u);
    EXPECT_FALSE(ui.reviews[0].refused);
    EXPECT_EQ(ChangeLines(ui.reviews[0].changes), "Aut. restart charging [days]: 30 -> 9\n");

    // No folder of a read that cannot take the chargers' files.
    dialog.chooseFolder = [&](const std::string&) { return dir.File("missing"); };
    dialog.findChild<QPushButton*>("readButton")->click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().title, "Read to folder");
    EXPECT_EQ(ui.messages.back().text, "The chargers' files cannot go in " + dir.File("missing") +
                                           ": the folder " + dir.File("missing") +
                                           " does not exist.");
    EXPECT_EQ(dialog.Summary().toStdString(), "2 reviewed");
    dialog.reject();
  });
  Find<QAction>(*window, "fleetItem")->trigger();
  EXPECT_FALSE(fs::exists(dir.File("missing")));
  EXPECT_TRUE(WaitFor([&] { return s.Port().isOpen == 1 && Panel(*window, 1) == "Connected"; }));

  // Compared, nothing changed: nothing kept, as after the single review.
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(s.History()->List(entries), std::nullopt);
  EXPECT_TRUE(entries.empty());
  const auto pages = StopChargers();
  EXPECT_EQ(pages[0], chargers[0].page);
  EXPECT_EQ(pages[1], chargers[1].page);
}

// Rights that do not allow an operation refuse it for the whole selection
// before anything is asked, chosen or started, with the single command's words.
TEST_F(FleetWindow, RightsThatRefuseAnOperationRefuseItBeforeAnyCharger) {
  // Neither reading nor writing the charger, for a user the PIN has not opened more to.
  Configure("42", kRightSave | kRightClear | kRightEdit);
  const std::string setFile = dir.File("set.T61");
  ASSERT_EQ(SaveFile(Sample(), setFile), kFileOk);
  auto window = Window(dir.File("window-port"));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(window->Session().Files().LoadParameters(setFile));

  bool folderChosen = false;
  WhenOpen<TFleetDialog>([&](TFleetDialog& dialog) {
    dialog.chooseFolder = [&](const std::string&) {
      folderChosen = true;
      return dir.Path().string();
    };
    TypePort(dialog, dir.File("no-charger-here"));
    dialog.findChild<QTableView*>("fleetTable")->selectAll();
    for (const char* button : {"readButton", "writeButton", "compareButton"}) {
      SCOPED_TRACE(button);
      ui.messages.clear();
      ASSERT_TRUE(WaitFor([&] { return dialog.findChild<QPushButton*>(button)->isEnabled(); }));
      dialog.findChild<QPushButton*>(button)->click();
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text.rfind("refused: ", 0), 0u) << ui.messages[0].text;
      EXPECT_TRUE(dialog.Summary().isEmpty());
    }
    dialog.reject();
  });
  Find<QAction>(*window, "fleetItem")->trigger();
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_FALSE(folderChosen);
}

}  // namespace
