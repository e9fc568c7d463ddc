#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "model/PageLayout.h"

// What the window tells of the charger on the line against the set it shows,
// with virtual chargers.
namespace {

class ShownCharger : public WindowWithCharger {
 protected:
  std::unique_ptr<TMainWindow> window;

  // The shipped sample as a charger page, with `change` made to it.
  template <class Change>
  std::string SamplePage(const char* name, Change change) {
    TParameters sample;
    EXPECT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
    change(sample);
    sample.UpdateChecks();
    WriteBytes(dir.File(name), std::vector<std::uint8_t>(sample.page.begin(), sample.page.end()));
    return dir.File(name);
  }
  void Connect(const std::string& page) {
    Settings()->setValue("HISTORY_FILE", QString::fromStdString(dir.File("history.sqlite")));
    const std::string port = StartCharger({"--address", "1", "--version-code", "6", "--page", page,
                                           "--save", dir.File("charger.bin")});
    if (!window) window = Window(port);
    ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  }
  void Trigger(const char* action) { Find<QAction>(*window, action)->trigger(); }
  std::vector<std::uint8_t> StopCharger() {
    EXPECT_EQ(sim->Stop(), 0);
    return ReadBytes(dir.File("charger.bin"));
  }
};

// Passing over the cells of the phase grid, the "----" time of a "no switch"
// phase among them, changes nothing: Compare and the review say so, as the
// bytes a write would send are the charger's.
TEST_F(ShownCharger, PassingOverThePhaseGridChangesNothing) {
  Connect(SamplePage("no-switch.bin", [](TParameters& p) {
    p.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;  // phase 2: no switch
  }));
  Trigger("readItem");
  ASSERT_EQ(window->Session().image.valid, 1);
  ASSERT_GE(window->Session().image.phaseCount, 2);
  ui.yesNo = {true};  // the first write makes the charger hold what a write composes
  Trigger("writeItem");
  ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;

  auto* grid = Find<QTableWidget>(*window, "phaseGrid");
  grid->setFocus();
  for (int column = 1; column <= window->Session().image.phaseCount; ++column)
    for (int row = 1; row <= 7; ++row)
      if (row != 6) grid->setCurrentCell(row, column);
  grid->setCurrentCell(1, 1);
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data]");

  Trigger("compareChargerItem");
  ASSERT_FALSE(ui.reviews.empty());
  EXPECT_EQ(ui.reviews.back().text, "The set on screen and the charger's set are the same.");
  EXPECT_TRUE(ui.reviews.back().alsoDifferent.empty());
  ui.yesNo = {false};  // the review, cancelled
  Trigger("writeItem");
  EXPECT_EQ(ui.reviews.back().text, "The charger already holds these parameters.");
  EXPECT_TRUE(ui.messages.empty());
}

// Read charger 4660, then charger 4386 on the same port: the status bar names
// it, and Clear asks naming both, No the default; declined, nothing is cleared.
TEST_F(ShownCharger, ClearAsksWhenTheConnectedChargerIsNotTheOneShown) {
  Settings()->setValue("AUTOLOAD", 0);
  Connect(SamplePage("4660.bin", [](TParameters&) {}));
  Trigger("readItem");
  ASSERT_EQ(window->Session().image.valid, 1);
  StopCharger();

  const std::string other = SamplePage("4386.bin", [](TParameters& p) {
    p.page[PageOffset::serialNumber] = 0x11;
    p.page[PageOffset::serialNumber + 1] = 0x22;
  });
  Connect(other);
  ASSERT_TRUE(WaitFor([&] { return Panel(*window, 2) == "TAV Charger, serial 4386"; }))
      << Panel(*window, 2);

  Find<QTabWidget>(*window, "pages")->setCurrentWidget(Find<QWidget>(*window, "ahPage"));
  ui.yesNo = {false};
  QTest::mouseClick(Find<QWidget>(*window, "ahClearButton"), Qt::LeftButton);
  ASSERT_EQ(ui.questionsDefaultNo.size(), 1u);
  EXPECT_EQ(ui.questionsDefaultNo[0].text,
            "The charger connected now, serial 4386, is not the one shown, serial 4660. Clear the "
            "Ah counters of charger 4386?");
  window->close();
  EXPECT_EQ(StopCharger(), ReadBytes(other));
}

// An edited set keeps its edited mark through every save, with the charger
// that reports its own firmware still connected.
TEST_F(ShownCharger, AnEditedSetStaysEditedThroughEverySave) {
  Connect(SamplePage("sample.bin", [](TParameters&) {}));
  Trigger("readItem");
  ASSERT_EQ(window->Session().image.valid, 1);
  auto* days = Find<QLineEdit>(*window, "restartDays");
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(days, "7");
  QTest::keyClick(days, Qt::Key_Return);
  for (const char* name : {"a.T61", "b.T61"}) {
    ui.files = {dir.File(name)};
    Trigger("saveAsItem");
    QTest::qWait(700);  // a tick of the connection monitor in between
    TParameters saved;
    ASSERT_EQ(LoadFile(saved, dir.File(name)), TLoadResult::ok) << name;
    EXPECT_EQ(saved.versionHundredths, 255) << name;
    EXPECT_EQ(saved.page[PageOffset::restartDays], 7);
  }
  EXPECT_EQ(window->Session().image.statusReportValid, 0);
  StopCharger();
}

// With "Automatically read from charger" on, a charger of no known type
// plugged in leaves the edited set on show as it was, and the status says why.
TEST_F(ShownCharger, AChargerOfNoKnownTypeLeavesTheEditedSet) {
  Connect(SamplePage("sample.bin", [](TParameters&) {}));
  Trigger("readItem");
  ASSERT_EQ(window->Session().image.valid, 1);
  if (window->Session().image.autoRead != 1) Trigger("automaticReadItem");
  ASSERT_EQ(window->Session().image.autoRead, 1);
  auto* days = Find<QLineEdit>(*window, "restartDays");
  days->setFocus();
  QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(days, "7");
  QTest::keyClick(days, Qt::Key_Return);
  const QString caption = window->windowTitle();
  ASSERT_TRUE(caption.endsWith(" *"));
  StopCharger();

  Connect(SamplePage("unknown.bin", [](TParameters& p) { p.page[PageOffset::chargerType] = 30; }));
  ASSERT_TRUE(WaitFor([&] {
    return Panel(*window, 2) == "The charger on the port has no known type and was not read";
  })) << Panel(*window, 2);
  QTest::qWait(700);  // more ticks of the monitor
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_EQ(window->Session().image.valid, 1);
  EXPECT_EQ(window->Session().image.page[PageOffset::restartDays], 7);
  EXPECT_TRUE(Enabled(*window, "saveItem"));
  EXPECT_TRUE(ui.messages.empty());
  StopCharger();
}

}  // namespace
