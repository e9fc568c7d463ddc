/*
 * Drives the main window against a simulated charger on a pseudo-terminal: the charger stopped and
 * started again, pages with a bad checksum, cancelled transfers, a re-chosen or networked port, a
 * noisy line, and the retry setting. Each test starts the simulator through StartCharger with
 * options that shape its page or line, builds the window on the returned path and waits for the
 * status panel to read "Connected" before acting. Dialogs are answered by the scripted ui or by a
 * timer armed before the action that opens them. TModalUi adds the timing of a real message box,
 * so a stacking of boxes becomes countable.
 */
#include <QApplication>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "model/PageLayout.h"
#include "support/Ser2netProcess.h"

// The window through what happens to a technician: the charger gone and back,
// reads that fail, transfers cut, ports re-chosen.
namespace {

// A person for whom every message is a modal box: the window's events go on
// while it is open, as they do under a real box.
class TModalUi : public TScriptedUi {
 public:
  // open counts boxes showing now; mostOpen keeps the highest count seen, so a second box raised
  // while one is open makes it 2.
  int open = 0, mostOpen = 0;
  void ShowMessage(const TMessage& message) override {
    TScriptedUi::ShowMessage(message);
    mostOpen = std::max(mostOpen, ++open);
    // qWait processes events for 700 ms, so timers and the port monitor keep firing while the box
    // counts as open, just as they would under a real modal box.
    QTest::qWait(700);
    --open;
  }
};

class WindowEvents : public WindowWithCharger {
 protected:
  // The shipped sample set with one byte changed, as a page file for the charger.
  std::string ChargerPage(int offset, std::uint8_t value) {
    // Loads Sample.T61, changes the one byte at offset and writes the page to page.bin; each call
    // overwrites the same file.
    TParameters sample;
    EXPECT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
    sample.page[offset] = value;
    WriteBytes(dir.File("page.bin"), {sample.page.begin(), sample.page.end()});
    return dir.File("page.bin");
  }
  // Status panel 1 reads "Connected" once the charger answers.
  static bool Connected(QWidget& window) { return Panel(window, 1) == "Connected"; }
  static QString Report(QWidget& window, const char* name) {
    return Find<QPlainTextEdit>(window, name)->toPlainText();
  }
};

// With the calibration check byte set to 0 the automatic read fails. Over 3 s of further ticks
// exactly one message must come and no second box may open over the first.
TEST_F(WindowEvents, AFailingAutomaticReadIsTriedOnceAndNeverStacksBoxes) {
  const std::string port =
      StartCharger({"--address", "1", "--page", ChargerPage(PageOffset::calibrationCheck, 0)});
  TModalUi modal;
  // Built directly rather than through Window(), which would bind the fixture's plain ui instead
  // of the modal one.
  TMainWindow window(TStartOptions{dir.Path().string(), port, {}}, &modal);
  Find<QAction>(window, "automaticReadItem")->trigger();  // "Automatically read from charger" on
  ASSERT_TRUE(WaitFor([&] { return !modal.messages.empty(); }));
  QTest::qWait(3000);  // long enough for many ticks, were they running
  EXPECT_EQ(modal.mostOpen, 1);
  // One message in all: the failed automatic read is not repeated on later ticks.
  EXPECT_EQ(modal.messages, std::vector<TMessage>(1, {"", "Bad calibration data checksum"}));
  // The connection still shows after the box, so a failed read does not take the monitor down.
  EXPECT_TRUE(Connected(window));  // the monitor goes on after the box
}

TEST_F(WindowEvents, ReChoosingThePortKeepsTheCommandsEnabled) {
  const std::string port = StartCharger({"--address", "1"});
  auto window = Window(port);
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  ASSERT_TRUE(Enabled(*window, "readItem"));
  // Options > Other port..., the same path, OK.
  QTimer::singleShot(100, [] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
      dialog->accept();
  });
  Find<QAction>(*window, "otherPortItem")->trigger();
  // Reopening the same port must leave the charger commands enabled once connected again.
  EXPECT_TRUE(WaitFor([&] { return Connected(*window) && Enabled(*window, "readItem"); }));
  EXPECT_TRUE(Enabled(*window, "eraseItem"));
}

TEST_F(WindowEvents, OtherPortTakesANetworkSerialServer) {
  const std::string device = StartCharger({"--address", "1"});
  // A network serial server is started in front of the simulator's device, and its name is what
  // gets typed into the port dialog.
  TSer2netProcess server(dir, device, TSer2netProcess::comPort);
  ASSERT_TRUE(server.Start()) << server.Log();
  auto window = Window(device);
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  // Options > Other port..., a server's address typed in, OK.
  const std::string& name = server.Name();
  QTimer::singleShot(100, [&] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      // The name is padded with spaces; the checks below expect the panel and portName to carry it
      // without them.
      dialog->setTextValue(QString::fromStdString(" " + name + " "));
      dialog->accept();
    }
  });
  Find<QAction>(*window, "otherPortItem")->trigger();
  // Panel 0 shows the port name followed by " ALL-USB".
  EXPECT_TRUE(WaitFor([&] { return Panel(*window, 0) == name + " ALL-USB"; }));
  EXPECT_TRUE(WaitFor([&] { return Connected(*window) && Enabled(*window, "readItem"); }));
  EXPECT_EQ(window->Session().Port().portName, name);
}

TEST_F(WindowEvents, TheChargerIsFoundAgainAfterTheBoxWasUnplugged) {
  const std::string port = StartCharger({"--address", "1"});
  auto window = Window(port);
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  // Stopping the simulator removes the device; the stop returns 0.
  EXPECT_EQ(sim->Stop(), 0);  // the device goes away
  ASSERT_TRUE(WaitFor([&] { return window->Session().Port().isOpen == 0; }));
  EXPECT_TRUE(WaitFor(
      [&] { return Panel(*window, 2) == "cannot open " + port + ": no such file or directory"; }));
  EXPECT_FALSE(Enabled(*window, "readItem"));
  // A new simulator on the same link path replaces the old one in sim; the window must find it
  // again without being told.
  StartCharger({"--address", "1"});  // plugged in again
  EXPECT_TRUE(WaitFor([&] { return Connected(*window) && Enabled(*window, "readItem"); }));
}

TEST_F(WindowEvents, APortThatCannotBeOpenedSaysWhy) {
  // A path that does not exist: panel 2 gives the reason and panel 1 shows "- ".
  auto window = Window(dir.File("no-such-port"));
  EXPECT_TRUE(WaitFor([&] {
    return Panel(*window, 2) ==
           "cannot open " + dir.File("no-such-port") + ": no such file or directory";
  }));
  EXPECT_EQ(Panel(*window, 1), "- ");
}

TEST_F(WindowEvents, AFailedReadLeavesTheSetOnShow) {
  TParameters set;
  ASSERT_EQ(LoadFile(set, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  // The set saved as mine.T61 is then opened as the window's file argument.
  SaveFile(set, dir.File("mine.T61"));
  const std::string port =
      StartCharger({"--address", "1", "--page", ChargerPage(PageOffset::calibrationCheck, 0)});
  auto window = Window(port, dir.File("mine.T61"));
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  TSession& s = window->Session();
  // An unsaved edit, restartDays 5, followed by SyncReference and SetCaption, so the title carries
  // the " *" that must survive the failed read.
  s.image.page[PageOffset::restartDays] = 5;  // an edit not saved yet
  s.image.SyncReference();
  window->SetCaption();
  // Answers yes to "Load new parameters?", so the read actually runs and fails on the checksum.
  ui.yesNo = {true};  // "Load new parameters?"
  Find<QAction>(*window, "readItem")->trigger();
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back(), (TMessage{"", "Bad calibration data checksum"}));
  // The failed read leaves the file name, the unsaved marker, the edited byte, Save and the
  // parameters page as they were.
  EXPECT_EQ(window->windowTitle().toStdString(), "BATLINK-[" + dir.File("mine.T61") + "] *");
  EXPECT_EQ(s.image.page[PageOffset::restartDays], 5);
  EXPECT_TRUE(Enabled(*window, "saveItem"));
  auto* pages = Find<QTabWidget>(*window, "pages");
  EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Find<QWidget>(*window, "parametersPage"))));
  // Clears the modified flag before the window goes out of scope.
  s.image.modified = 0;
}

TEST_F(WindowEvents, ACancelledTransferToFileLeavesTheSetAndTheWriteWorks) {
  // Version code 6, and --save makes the simulator write its page to charger.bin, which the end of
  // the test reads.
  const std::string port =
      StartCharger({"--address", "1", "--version-code", "6", "--save", dir.File("charger.bin")});
  auto window = Window(port);
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  Find<QAction>(*window, "readItem")->trigger();
  TSession& s = window->Session();
  ASSERT_EQ(s.image.valid, 1);
  // Ctrl+A selects the field's text, "4" replaces it and Return commits it, as a typing person
  // would.
  auto* days = Find<QWidget>(*window, "restartDays");  // "Aut. restart charging", typed
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(days, "4");
  QTest::keyClick(days, Qt::Key_Return);
  // One scripted file choice, std::nullopt, cancels the save dialog of the transfer.
  ui.files = {std::nullopt};  // the save dialog cancelled
  Find<QAction>(*window, "transferItem")->trigger();
  // After the cancel the set is still valid and still marked modified, so Write stays available.
  EXPECT_EQ(s.image.valid, 1);
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data] *");
  ASSERT_TRUE(Enabled(*window, "writeItem"));
  ui.yesNo = {true};
  Find<QAction>(*window, "writeItem")->trigger();
  // The first message, if any, is printed so a failed write shows why.
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data]");
  EXPECT_TRUE(
      Find<QLabel>(*window, "Notice")->text().startsWith("Parameters written to charger 4660 at "));
  // The window is closed and the simulator stopped before charger.bin is read; the byte at
  // restartDays must be the typed 4.
  window->close();
  EXPECT_EQ(sim->Stop(), 0);
  EXPECT_EQ(ReadBytes(dir.File("charger.bin")).at(PageOffset::restartDays), 4);
}

TEST_F(WindowEvents, EraseShowsTheClearedCountersOnTheOpenStatusPage) {
  auto window = Window(StartCharger({"--address", "1"}));
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  Find<QAction>(*window, "readItem")->trigger();
  auto* pages = Find<QTabWidget>(*window, "pages");
  pages->setCurrentWidget(Find<QWidget>(*window, "statusPage"));
  const QString before = Report(*window, "statusReportText");
  // The simulator's counters report 71 charging starts before the erase.
  ASSERT_TRUE(before.contains("Total number of charging starts: 71"));
  ui.yesNo = {true};
  Find<QAction>(*window, "eraseItem")->trigger();
  // The status page open at the time is redrawn with the cleared counters without being reopened.
  EXPECT_TRUE(Report(*window, "statusReportText").contains("Total number of charging starts: 0"));
  EXPECT_TRUE(Find<QLabel>(*window, "Notice")
                  ->text()
                  .startsWith("All counters of charger 4660 erased at "));
}

TEST_F(WindowEvents, ANoisyLineIsReadThroughTheRetries) {
  // Drop and flip rates of 0.002 each on the line, with a fixed seed so the noise is the same on
  // every run.
  auto window = Window(StartCharger({"--address", "1", "--version-code", "5", "--drop", "0.002",
                                     "--flip", "0.002", "--seed", "3"}));
  TSession& s = window->Session();
  ASSERT_TRUE(WaitFor([&] { return Connected(*window); }));
  // Up to three reads, stopping at the first that leaves the image valid; each waits until Read is
  // enabled again.
  for (int attempt = 0; attempt < 3 && s.image.valid != 1; ++attempt) {
    ASSERT_TRUE(WaitFor([&] { return Enabled(*window, "readItem"); }));
    Find<QAction>(*window, "readItem")->trigger();
  }
  ASSERT_EQ(s.image.valid, 1) << (ui.messages.empty() ? "" : ui.messages.back().text);
  TParameters sample;
  ASSERT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  // Despite the noise, the page read equals the page of Sample.T61.
  EXPECT_EQ(s.image.page, sample.page);
  EXPECT_TRUE(
      Find<QLabel>(*window, "Notice")->text().startsWith("Parameters read from the charger"));
}

TEST_F(WindowEvents, TheTransferRetriesAreASettingOfTheOptionsMenu) {
  {
    // The inner block destroys the window before the settings are read, so the new value must be
    // stored by then.
    auto window = Window();
    EXPECT_EQ(window->Session().Link().retries, kDefaultTransferRetries);
    QTimer::singleShot(100, [] {
      if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
        // The retry dialog is answered with 0 retries.
        dialog->setIntValue(0);
        dialog->accept();
      }
    });
    Find<QAction>(*window, "transferRetriesItem")->trigger();
    EXPECT_EQ(window->Session().Link().retries, 0);
    window->close();
  }
  EXPECT_EQ(Settings()->value("TRANSFER_RETRIES").toInt(), 0);
  // A new window starts with the stored 0 instead of kDefaultTransferRetries.
  EXPECT_EQ(Window()->Session().Link().retries, 0);
}

TEST_F(WindowEvents, AConfigurationThatCannotBeInstalledSaysSo) {
  ui.yesNo = {true};
  // A .tavcfg argument that does not exist: the install is accepted with yes, fails with the
  // system's reason, and the window stays open on the configuration in force.
  auto window = Window("", dir.File("missing.tavcfg"));
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().title, "BATLINK PC Software");
  EXPECT_EQ(ui.messages.back().text,
            "The configuration file could not be installed as " + dir.File("BATLINK.CFG") +
                ": No such file or directory\nThe configuration in force stays.");
  EXPECT_FALSE(window->MustEnd());
}

}  // namespace
