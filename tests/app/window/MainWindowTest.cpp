/*
 * Tests the main window against a scripted user interface and, where a charger is needed, a
 * virtual one started by the fixture. Each test writes the configuration or the user settings
 * first and then builds the window, so what the window reads at start is fixed before it exists.
 * `ui` records every message and question and hands out the answers queued in `ui.yesNo`. Most
 * tests drive the window through named widgets, or tick the connection monitor by hand after
 * stopping its timer. They clear `image.modified` before a window is closed, so the window always
 * closes on an unmodified set.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <set>

#include "WindowFixture.h"
#include "editor/widgets/ParametersPage.h"
#include "files/ParameterFile.h"
#include "link/PseudoTerminal.h"
#include "support/ImageFixture.h"

namespace fs = std::filesystem;

namespace {

// With no stored settings the window opens at its defaults, and closing it writes every key in the
// list. The inner block ends the window before `Settings()` is opened, so the keys read are the
// ones written at close.
TEST_F(MainWindowTest, FirstStartWithoutSettingsAndTheSettingsWrittenAtClose) {
  {
    auto window = Window();
    // The fixture's configuration is found and accepted here, so the window does not ask to end.
    ASSERT_FALSE(window->MustEnd());
    EXPECT_EQ(window->geometry(), QRect(0, 0, 900, 544));
    EXPECT_EQ(window->Session().Port().portName, "COM1");
    EXPECT_EQ(Find<QLineEdit>(*window, "nominalCapacity")->text(), "80");
    EXPECT_FALSE(Find<QAction>(*window, "automaticReadItem")->isChecked());
    EXPECT_EQ(window->windowTitle(), "BATLINK-[Untitled]");
    EXPECT_TRUE(window->close());
  }
  // Opened after the block has closed the window, so this sees what the close stored.
  const auto settings = Settings();
  for (const char* name :
       {"WINDOW_LEFT", "WINDOW_TOP", "WINDOW_WIDTH", "WINDOW_HEIGHT", "COMM_PORT",
        "DATA_NOMINAL_AH", "FILE_NAME", "FONT_NAME", "FONT_SIZE", "AUTOLOAD"})
    EXPECT_TRUE(settings->contains(name)) << name;
  EXPECT_EQ(settings->value("WINDOW_WIDTH").toInt(), 900);
  EXPECT_EQ(settings->value("COMM_PORT").toString(), "COM1");
  EXPECT_EQ(settings->value("DATA_NOMINAL_AH").toString(), "80");
  // 0 agrees with the unchecked automatic read item seen above.
  EXPECT_EQ(settings->value("AUTOLOAD").toInt(), 0);
}

// Every key except FONT_SIZE is stored. Keys read before the gap take their stored values:
// geometry (10,10,700,500), port, 120 Ah and font name. The keys from the font size on keep their
// defaults.
TEST_F(MainWindowTest, AMissingFontSizeKeepsTheDefaultsFromThereOn) {
  {
    const auto settings = Settings();
    // The block ends the QSettings object before the window is built, so the values are on disk
    // when the window reads them.
    for (const char* name : {"WINDOW_LEFT", "WINDOW_TOP"}) settings->setValue(name, 10);
    settings->setValue("WINDOW_WIDTH", 700);
    settings->setValue("WINDOW_HEIGHT", 500);
    settings->setValue("COMM_PORT", "/dev/ttyUSB7");
    settings->setValue("DATA_NOMINAL_AH", "120");
    settings->setValue("FILE_NAME", "x.T61");
    settings->setValue("FONT_NAME", "Monospace");
    // Stored as 1, yet `autoRead` stays 0 below, because this key is read after the missing font
    // size.
    settings->setValue("AUTOLOAD", 1);
  }
  auto window = Window();
  EXPECT_EQ(window->geometry(), QRect(10, 10, 700, 500));
  EXPECT_EQ(window->Session().Port().portName, "/dev/ttyUSB7");
  EXPECT_EQ(Find<QLineEdit>(*window, "nominalCapacity")->text(), "120");
  const QFont font = Find<QPlainTextEdit>(*window, "ahReportText")->font();
  EXPECT_EQ(font.family(), "Monospace");
  // The size falls back to the default of a fresh TSettings.
  EXPECT_EQ(font.pointSize(), TSettings{}.fontSize);
  EXPECT_EQ(window->Session().image.autoRead, 0);
  EXPECT_EQ(Find<QPlainTextEdit>(*window, "statusReportText")->font().family(), "Monospace");
}

// Without BATLINK.CFG the window must end, and the message names each folder searched, in the
// order searched.
TEST_F(MainWindowTest, ConfigurationFailuresEndTheProgram) {
  fs::remove(dir.File("BATLINK.CFG"));
  EXPECT_TRUE(Window()->MustEnd());
  // Every place looked in is named: --install-dir, the program's folder, the system's.
  EXPECT_EQ(ui.messages.back(),
            (TMessage{"",
                      "File not found: BATLINK.CFG  =>  Read the installation instructions!\n"
                      "Looked in:\n" +
                          dir.Path().string() + "\n" +
                          QApplication::applicationDirPath().toStdString() + "\n/etc/batlink"}));
  // Three bytes that form no valid configuration give the general error, which has a title and no
  // path list.
  WriteBytes(dir.File("BATLINK.CFG"), {'1', 10, 0x3B});
  EXPECT_TRUE(Window()->MustEnd());
  EXPECT_EQ(ui.messages.back(),
            (TMessage{"BATLINK PC Software", "Error in the configuration file"}));
}

// The first Configure writes user 77, which is then moved aside as the handed-over file. The
// second writes user 189 as the installed configuration. Answering yes copies the handed-over file
// in, so user 77 is active. Answering no keeps 189.
TEST_F(MainWindowTest, AConfigurationArgumentIsInstalledOnYes) {
  Configure("77", 2);
  fs::rename(dir.File("BATLINK.CFG"), dir.File("handed-over.TavCfg"));
  Configure("189", 31);
  for (const bool yes : {false, true}) {
    // Exactly one answer is queued, for the single copy question the start asks.
    ui.yesNo = {yes};
    auto window = Window("", dir.File("handed-over.TavCfg"));
    EXPECT_EQ(ui.questions.back(),
              (TMessage{"", "Copy the configuration file to the BATLINK install directory?"}));
    EXPECT_EQ(ui.questionKinds.back(), TQuestion::copyConfiguration);
    EXPECT_EQ(window->Session().configuration.userNumber, yes ? "77" : "189");
    EXPECT_EQ(window->Session().image.valid, 0);  // never opened as a parameter file
    EXPECT_TRUE(ui.messages.empty());
  }
}

// The caption is "BATLINK-[path]", with " *" appended while the set is modified.
TEST_F(MainWindowTest, CaptionFollowsTheSet) {
  TParameters set = ValidImage(1, 2);
  SaveFile(set, dir.File("set.T61"));
  auto window = Window("", dir.File("set.T61"));  // opened at start
  EXPECT_EQ(window->windowTitle().toStdString(), "BATLINK-[" + dir.File("set.T61") + "]");
  // The flag is set on the image directly, so SetCaption is called to redraw the title from it.
  window->Session().image.modified = 1;
  window->SetCaption();
  EXPECT_EQ(window->windowTitle().toStdString(), "BATLINK-[" + dir.File("set.T61") + "] *");
  window->Session().image.modified = 0;
  window->close();
  // Started with a file, the open dialog's name is not saved.
  EXPECT_FALSE(Settings()->contains("FILE_NAME"));
}

// The window's monitor finds the charger on `port`, the port the person chose.
void FindCharger(TMainWindow& window, const std::string& port) {
  // Switches the monitor to `port` and ticks it by hand up to 50 times, stopping once the link has
  // a charger selected. The test fails if none is selected by then.
  TSession& s = window.Session();
  s.Monitor().ChangeComm(port);
  for (int tick = 0; tick < 50 && !s.Link().selected; ++tick) s.Monitor().Tick();
  EXPECT_TRUE(s.Link().selected);
}

// Each case configures a user and its rights, optionally unlocks them with a PIN, and then checks
// which actions and buttons the window enables. For example, user 77 with rights 24 and the PIN
// enables Write, Erase and editing, while the same rights without the PIN leave only Erase
// enabled.
TEST_F(WindowWithCharger, ALockingTableAppliedToTheWidgets) {
  const struct {
    const char* user;
    int rights;
    const char* pin;  // typed into the About box, or none
    bool save, read, write, writeButton, erase, edit;
  } cases[] = {
      {"77", 2, nullptr, false, true, false, false, false, false},
      {"77", 8, "2468", false, false, true, false, true, false},
      {"77", 24, "2468", false, false, true, true, true, true},
      {"77", 24, nullptr, false, false, false, false, true, false},
      {"189", 0, nullptr, false, false, true, true, false, true},
  };
  for (const auto& c : cases) {
    Configure(c.user, c.rights);
    auto window = Window();
    FindCharger(*window, StartCharger({}));
    TSession& s = window->Session();
    // Loaded straight into the image, not through Files(), then both reports are marked valid so
    // that the report pages count as holding data.
    ASSERT_EQ(LoadFile(s.image, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
    s.image.ahReportValid = s.image.statusReportValid = 1;
    if (c.pin) {
      // `std::nullopt` from ApplyPin means the PIN was accepted.
      EXPECT_EQ(s.ApplyPin(c.pin), std::nullopt);
    }
    // The page is shown first and the locking is refreshed after, so the enabled states read below
    // belong to that page.
    window->ShowParametersPage();
    window->RefreshLocking();
    const std::string what = std::string(c.user) + "/" + std::to_string(c.rights);
    EXPECT_EQ(Enabled(*window, "saveItem"), c.save) << what;
    EXPECT_EQ(Enabled(*window, "saveButton"), c.save) << what;
    EXPECT_EQ(Enabled(*window, "readItem"), c.read) << what;
    EXPECT_EQ(Enabled(*window, "readButton"), c.read) << what;
    EXPECT_EQ(Enabled(*window, "writeItem"), c.write) << what;
    EXPECT_EQ(Enabled(*window, "writeButton"), c.writeButton) << what;
    EXPECT_EQ(Enabled(*window, "eraseItem"), c.erase) << what;
    EXPECT_EQ(Enabled(*window, "insertPhaseItem"), c.edit) << what;
    // Every name of the locking table is a control of the window, in the state the table gives.
    const TLockingState applied = s.Locking(true);
    // Each governed name is looked up as an action first and then as a push button. The generic
    // "enabled" property is read from either, and the expected state is picked through the member
    // pointer the table holds.
    for (const TGovernedControl& control : GovernedControls()) {
      const QObject* found = window->findChild<QAction*>(control.name);
      if (!found) found = window->findChild<QPushButton*>(control.name);
      ASSERT_NE(found, nullptr) << control.name;
      EXPECT_EQ(found->property("enabled").toBool(), applied.*control.enabled)
          << control.name << " " << what;
    }
    EXPECT_EQ(Find<QWidget>(*window, "chargerParameters")->isEnabled(), c.edit) << what;
    EXPECT_EQ(Find<QWidget>(*window, "phaseGrid")->isEnabled(), c.edit) << what;
    // Read only, the page says what would unlock it.
    auto* hint = Find<QLabel>(*window, "readOnlyHint");
    // The hint is hidden exactly when editing is allowed. Whether it names the PIN depends only on
    // the edit right being present, not on whether the PIN was typed.
    EXPECT_EQ(hint->isHidden(), c.edit) << what;
    EXPECT_EQ(hint->text().contains("PIN in Help \u203A About"), (c.rights & kRightEdit) != 0)
        << what;
    auto* pages = Find<QTabWidget>(*window, "pages");
    EXPECT_TRUE(pages->isTabVisible(1));  // the Ah page: data present
    window->Session().image.modified = 0;
    window->close();
  }
}

// Rights 8 with the PIN may write but not edit, so only the menu item is enabled. Rights 24 with
// the PIN enable both. Rights 24 without the PIN enable neither.
TEST_F(WindowWithCharger, ASetOpenedFromAFileIsWrittenAsTheLockingTableSays) {
  // Write access without the right to edit: the Write item is enabled, the
  // Write button of the tool bar is not, also right after a file was opened.
  const struct {
    int rights;
    const char* pin;
    bool write, writeButton;
  } cases[] = {
      {8, "2468", true, false},
      {24, "2468", true, true},
      {24, nullptr, false, false},
  };
  for (const auto& c : cases) {
    Configure("77", c.rights);
    auto window = Window();
    FindCharger(*window, StartCharger({}));
    TSession& s = window->Session();
    if (c.pin) {
      EXPECT_EQ(s.ApplyPin(c.pin), std::nullopt);
    }
    // Opened through Files().LoadParameters, which sets `loadedFromFile`, so this checks the state
    // right after an open, not after a refresh.
    ASSERT_TRUE(s.Files().LoadParameters(std::string(BATLINK_BIN_DIR) + "/Sample.T61"));
    const std::string what = std::to_string(c.rights) + (c.pin ? " with the PIN" : "");
    EXPECT_TRUE(s.State().loadedFromFile) << what;
    EXPECT_EQ(Enabled(*window, "writeItem"), c.write) << what;
    EXPECT_EQ(Enabled(*window, "writeButton"), c.writeButton) << what;
  }
}

// Typing 400 into the maximum voltage and pressing Return is refused. The field keeps its old
// value, and the status bar's Notice says so without any message box.
TEST_F(MainWindowTest, AValueNotTakenAsTypedIsSaidOnTheStatusBar) {
  auto window = Window("", std::string(BATLINK_BIN_DIR) + "/Sample.T61");
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* maxVoltage = Find<QLineEdit>(*window, "maxVoltage");
  maxVoltage->setFocus();
  // Ctrl+A selects the old text, so the typed digits replace it.
  QTest::keyClick(maxVoltage, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(maxVoltage, "400");
  QTest::keyClick(maxVoltage, Qt::Key_Return);
  EXPECT_EQ(Find<QLabel>(*window, "Notice")->text(),
            "Max. voltage [V]: 400 is above the limit; kept " + maxVoltage->text().trimmed());
  EXPECT_TRUE(ui.messages.empty());
  window->Session().image.modified = 0;
}

// The mnemonic of a menu text: the character after a single "&", in lower case.
QChar Mnemonic(const QString& text) {
  // Scans each character that has a successor. "&X" yields X in lower case, and "&&" is skipped as
  // a literal ampersand. For example, "Save &As" gives 'a', "&3 COM&&1" gives '3', and "A&&B"
  // gives a null QChar, meaning no mnemonic.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toLower();
    ++i;  // "&&" is a plain "&"
  }
  return {};
}

TEST_F(MainWindowTest, EveryMenuAndItemHasAMnemonicOfItsOwn) {
  auto window = Window();
  // Three ports are offered, one with an "&" in its name, so that the port menu has items to
  // check.
  window->PortsChanged({"/dev/ttyS0", "/dev/ttyUSB0", "COM&1"}, "/dev/ttyS0");
  // Separators are skipped. Every other item must have a mnemonic, and `insert(...).second` is
  // false on a repeat, which flags two items sharing one letter in the same list.
  auto ownMnemonics = [](const QList<QAction*>& items, const std::string& where) {
    std::set<QChar> seen;
    for (const QAction* item : items) {
      if (item->isSeparator()) continue;
      const QChar mnemonic = Mnemonic(item->text());
      EXPECT_FALSE(mnemonic.isNull()) << where << ": " << item->text().toStdString();
      EXPECT_TRUE(seen.insert(mnemonic).second) << where << ": " << item->text().toStdString();
    }
  };
  QStringList titles;
  for (const QAction* menu : window->menuBar()->actions()) {
    titles << menu->text();
    ownMnemonics(menu->menu()->actions(), menu->text().toStdString());
  }
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Tools", "&Options", "&Help"}));
  // The menu titles themselves must also differ in their mnemonic letters.
  ownMnemonics(window->menuBar()->actions(), "menu bar");
  // The context menu of the report pages.
  ownMnemonics(Find<QPlainTextEdit>(*window, "ahReportText")->actions(), "context menu");
  // A port is named as it is, "&" and all.
  const QAction* port = Find<QAction>(*window, "COM&1");
  // The third port gets the number mnemonic "&3", and its own "&" is doubled so it shows as typed
  // and does not become a mnemonic.
  EXPECT_EQ(port->text(), "&3 COM&&1");
}

TEST_F(MainWindowTest, AltAndTheMnemonicOpenAMenu) {
  auto window = Window();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const std::pair<Qt::Key, const char*> cases[] = {{Qt::Key_F, "fileMenu"},
                                                   {Qt::Key_E, "editMenu"},
                                                   {Qt::Key_T, "toolsMenu"},
                                                   {Qt::Key_O, "optionsMenu"},
                                                   {Qt::Key_H, "helpMenu"}};
  // Each popup is closed before the next key, so that the Alt key reaches the window and not the
  // open menu.
  for (const auto& [key, menu] : cases) {
    QTest::keyClick(window.get(), key, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), Find<QMenu>(*window, menu)) << menu;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
}

// The timer starts at 100 ms. The test polls up to 50 times 20 ms, which is one second, for
// "Connected", and then expects the monitor to have slowed to 500 ms.
TEST_F(WindowWithCharger, ConnectsWithinASecondOnItsTimer) {
  auto window = Window(StartCharger({"--address", "1"}));
  auto* timer = Find<QTimer>(*window, "monitorTimer");
  EXPECT_EQ(timer->interval(), 100);
  for (int i = 0; i < 50 && Panel(*window, 1) != "Connected"; ++i) QTest::qWait(20);
  EXPECT_EQ(Panel(*window, 1), "Connected");
  EXPECT_EQ(Panel(*window, 2), "TAV Charger, serial 4660");  // the connected charger's
  EXPECT_EQ(window->Session().Monitor().intervalMs, 500);
  EXPECT_LE(timer->interval(), 500);  // less the tick's own work, to keep the rhythm
  EXPECT_EQ(window->Session().Link().selected, 1);
  EXPECT_TRUE(Enabled(*window, "readItem"));
}

// The window's timer is stopped so that only the hand ticks count. With a wrong address, 30 ticks
// still show Connecting and the 31st shows Not responding. On a silent pseudo terminal, 20 ticks
// show Connecting and the 21st shows Disconnected.
TEST_F(WindowWithCharger, StatesWithoutABoxAndWithoutACharger) {
  // Another address: the line echoes the wake-up, but no charger answers.
  auto window = Window(StartCharger({"--address", "9"}));
  Find<QTimer>(*window, "monitorTimer")->stop();
  TConnectionMonitor& monitor = window->Session().Monitor();
  for (int i = 0; i < 30; ++i) monitor.Tick();
  EXPECT_EQ(Panel(*window, 1), "Connecting");
  monitor.Tick();
  EXPECT_EQ(Panel(*window, 1), "Not responding");
  EXPECT_EQ(Panel(*window, 2), "Please check if charger is connected to the communication box");

  // Nothing on the line at all: a port whose far end never answers.
  TPseudoTerminal silent;
  ASSERT_TRUE(silent.Valid());
  // The same monitor is switched to the silent port, so the tick counts restart from that switch.
  monitor.ChangeComm(silent.SlavePath());
  for (int i = 0; i < 20; ++i) monitor.Tick();
  EXPECT_EQ(Panel(*window, 1), "Connecting");
  monitor.Tick();
  EXPECT_EQ(Panel(*window, 1), "Disconnected");
  EXPECT_EQ(Panel(*window, 2), "Please check if the cable is connected to the communication box");
}

// A charger reporting version code 7 connects without complaint for three ticks. The fourth tick
// shows a message naming its firmware and closes the window.
TEST_F(WindowWithCharger, UnsupportedFirmwareIsRefusedOnTheFourthTick) {
  auto window = Window(StartCharger({"--address", "1", "--version-code", "7"}));
  window->show();
  Find<QTimer>(*window, "monitorTimer")->stop();
  TConnectionMonitor& monitor = window->Session().Monitor();
  for (int i = 0; i < 3; ++i) monitor.Tick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Panel(*window, 1), "Connected");
  monitor.Tick();
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_NE(ui.messages.back().text.find(">>> Charger firmware: v2.07"), std::string::npos);
  EXPECT_FALSE(window->isVisible());  // the window closed
}

// A full round trip: read the charger, commit an edit, write it back, then try to write a set of
// another charger type. The simulator saves its page to charger.bin, which is compared at the end.
TEST_F(WindowWithCharger, ReadEditAndWriteInTheWindow) {
  auto window = Window(
      StartCharger({"--address", "1", "--version-code", "6", "--save", dir.File("charger.bin")}));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  for (int i = 0; i < 50 && Panel(*window, 1) != "Connected"; ++i) QTest::qWait(20);
  ASSERT_EQ(Panel(*window, 1), "Connected");

  // The read finishes inside `trigger()`, so the image is checked right after it.
  Find<QAction>(*window, "readItem")->trigger();
  TSession& s = window->Session();
  ASSERT_EQ(s.image.valid, 1);
  EXPECT_EQ(s.image.fileName, "Charger data");
  EXPECT_EQ(Find<QTabWidget>(*window, "pages")->currentWidget()->objectName(), "parametersPage");

  // Typed into "Aut. restart charging" and committed with Enter.
  auto* days = Find<QWidget>(*window, "restartDays");
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(days, "9");
  QTest::keyClick(days, Qt::Key_Return);
  // Return commits the typed days into the page byte and marks the set modified, hence the " *" in
  // the title.
  EXPECT_EQ(s.image.page[PageOffset::restartDays], 9);
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data] *");

  // One yes is queued, for the write's confirmation question.
  ui.yesNo = {true};
  Find<QAction>(*window, "writeItem")->trigger();
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data]");
  const TPage written = s.image.page;

  // A set of another type is refused, and nothing is written.
  TParameters other;
  ASSERT_EQ(LoadFile(other, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  // The type byte is changed, and the type record and checks are updated to match, so that the
  // file still loads as a valid set.
  other.page[PageOffset::chargerType] = 2;
  other.SelectTypeRecord();
  other.UpdateChecks();
  SaveFile(other, dir.File("other.T61"));
  ASSERT_TRUE(s.Files().LoadParameters(dir.File("other.T61")));
  ui.yesNo = {true};
  // Refreshed so that the Write item's state follows the newly opened set before it is triggered.
  window->RefreshLocking();
  Find<QAction>(*window, "writeItem")->trigger();
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().title, "Write parameters to charger");
  EXPECT_EQ(ui.messages.back().text.rfind("Bad charger type #.", 0), 0u) << ui.messages.back().text;

  s.image.modified = 0;
  window->close();
  // The simulator is stopped before its saved page is read.
  EXPECT_EQ(sim->Stop(), 0);
  const auto charger = ReadBytes(dir.File("charger.bin"));
  ASSERT_EQ(charger.size(), 256u);
  EXPECT_EQ(charger[PageOffset::restartDays], 9);
  // The bytes match `written`, not `other`, which shows the refused write left the charger as the
  // first write had made it.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(charger[i], written[i]) << i;
  for (int i : {72, 73, 79, 243, 246, 248, 251}) EXPECT_EQ(charger[i], written[i]) << i;
}

// A read draws the parameter page once, from the page on show or from a
// report page, and the set it shows is the set it holds: a battery type beyond
// 16 on a type without options and phase 1 without its load time limit are
// taken in as the page shows them, and the set read is no changed set.
TEST_F(WindowWithCharger, AReadDrawsTheParameterPageOnceAndShowsWhatTheSetHolds) {
  TParameters charger;
  ASSERT_EQ(LoadFile(charger, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  // The set served to the window is changed in two places and saved. After each read, the window
  // is expected to hold the values its page shows: battery type 15 in place of 40, and phase 1's
  // load time limit flag set again.
  ASSERT_LT(charger.ChargerTypeIndex(), 18);
  charger.page[PageOffset::batteryType] = 40;
  charger.page[PhaseOffset(0, PhaseByte::flags)] &= ~PhaseFlag::loadTimeLimit;
  charger.UpdateChecks();
  ASSERT_EQ(SaveFile(charger, dir.File("held.T61")), kFileOk);
  auto window = Window(
      StartCharger({"--address", "1", "--version-code", "6", "--page", dir.File("held.T61")}));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  auto* pages = Find<QTabWidget>(*window, "pages");
  // Counts how often the parameter page draws itself. It is cleared before each read, so each pass
  // must draw exactly once.
  QSignalSpy drawn(Find<TParametersPage>(*window, "parametersPage"), &TParametersPage::Shown);
  TSession& s = window->Session();

  for (const char* from : {"parametersPage", "ahPage"}) {
    SCOPED_TRACE(from);
    pages->setCurrentWidget(Find<QWidget>(*window, from));
    drawn.clear();
    Find<QAction>(*window, "readItem")->trigger();
    ASSERT_TRUE(s.image.valid);
    EXPECT_EQ(drawn.count(), 1);
    EXPECT_EQ(pages->currentWidget()->objectName(), "parametersPage");
    EXPECT_EQ(s.image.page[PageOffset::batteryType], 15);
    EXPECT_TRUE(s.image.page[PhaseOffset(0, PhaseByte::flags)] & PhaseFlag::loadTimeLimit);
    EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data]");
    // What is typed is committed before a save: nothing changes the set shown.
    window->CommitTypedParameters();
    EXPECT_FALSE(s.image.modified);
  }
  window->close();
}

}  // namespace
