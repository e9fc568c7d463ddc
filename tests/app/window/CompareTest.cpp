/*
 * Drives the main window against a simulated charger process to check the review shown before a
 * write and the two compare actions. The fixture starts the charger with address 1, version code 6
 * and a save file, opens a window on its port, waits for the second status panel to read
 * Connected, and reads the parameters. Tests then edit the restart-days field, trigger menu
 * actions and inspect the reviews, questions and messages recorded in ui, whose yesNo list scripts
 * the answers. ChargerRestartDays closes the window and stops the simulator, so it can only be the
 * last step of a test.
 */
#include <QLabel>
#include <QLineEdit>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "model/PageLayout.h"

// Compare and review in the window, against a virtual charger.
namespace {

class CompareInTheWindow : public WindowWithCharger {
 protected:
  std::unique_ptr<TMainWindow> window;

  // The window connected to a charger with the shipped sample set, read.
  void ReadFromCharger() {
    Settings()->setValue("HISTORY_FILE", QString::fromStdString(dir.File("history.sqlite")));
    const std::string port =
        StartCharger({"--address", "1", "--version-code", "6", "--save", dir.File("charger.bin")});
    window = Window(port);
    // The read is triggered only after the connection shows, and it must have filled the session
    // image before any test goes on.
    ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
    Find<QAction>(*window, "readItem")->trigger();
    ASSERT_EQ(window->Session().image.valid, 1);
  }
  void TypeRestartDays(const char* days) {
    auto* field = Find<QLineEdit>(*window, "restartDays");
    field->setFocus();
    // Ctrl+A selects the field's current text so the typed days replace it instead of being
    // appended; Return commits the edit.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, days);
    QTest::keyClick(field, Qt::Key_Return);
  }
  void Trigger(const char* action) { Find<QAction>(*window, action)->trigger(); }
  std::uint8_t ChargerRestartDays() {
    // The window is closed and the simulator stopped, with exit code 0 expected, before the save
    // file is read for the charger's restart-days byte.
    window->close();
    EXPECT_EQ(sim->Stop(), 0);
    return ReadBytes(dir.File("charger.bin")).at(PageOffset::restartDays);
  }
};

std::vector<std::string> Lines(const TChangeReview& review) {
  std::vector<std::string> lines;
  // Each change becomes "name from to", for example "restartDays 30 4".
  for (const TFieldChange& c : review.changes) lines.push_back(c.name + " " + c.from + " " + c.to);
  return lines;
}

TEST_F(CompareInTheWindow, AWriteShowsWhatItChangesOnTheChargerAndCancelWritesNothing) {
  ReadFromCharger();
  ASSERT_TRUE(Find<QAction>(*window, "reviewBeforeWriteItem")->isChecked());  // on by default
  TypeRestartDays("4");

  // The review is answered with Cancel, so nothing reaches the charger.
  ui.yesNo = {false};  // Cancel
  Trigger("writeItem");
  ASSERT_EQ(ui.reviews.size(), 1u);
  const TChangeReview& review = ui.reviews[0];
  EXPECT_EQ(review.title, "Write parameters to charger");
  EXPECT_EQ(review.text, "Writing changes these parameters on the charger:");
  EXPECT_EQ(review.fromHeading, "On the charger");
  EXPECT_EQ(review.toHeading, "To be written");
  // 30 is what the charger holds from the sample set; 4 is the typed value.
  EXPECT_EQ(Lines(review), std::vector<std::string>{"restartDays 30 4"});
  EXPECT_EQ(review.changes[0].label, "Aut. restart charging [days]");
  // The trailing asterisk remains because the cancelled write left the edit unsaved.
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data] *");

  ui.yesNo = {true};  // Write
  Trigger("writeItem");
  EXPECT_EQ(ui.reviews.size(), 2u);
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data]");
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
  // The history has the read, what the charger held before the write (the
  // cancelled review kept nothing), and the write, newest first.
  std::vector<THistoryEntry> entries;
  // List gives no error value on success and fills entries newest first.
  ASSERT_EQ(window->Session().History()->List(entries), std::nullopt);
  std::vector<THistoryAction> actions;
  for (const THistoryEntry& entry : entries) actions.push_back(entry.action);
  EXPECT_EQ(actions, (std::vector{THistoryAction::write, THistoryAction::beforeWrite,
                                  THistoryAction::read}));
  // The before-write entry keeps the charger's old 30, and the write entry keeps the new 4.
  EXPECT_EQ(entries[1].page[PageOffset::restartDays], 30);
  EXPECT_EQ(entries[0].page[PageOffset::restartDays], 4);

  // With the review off, the write asks as it always did.
  Trigger("reviewBeforeWriteItem");
  TypeRestartDays("5");
  ui.yesNo = {true};
  Trigger("writeItem");
  // No third review: the write asks the plain question instead.
  EXPECT_EQ(ui.reviews.size(), 2u);
  EXPECT_EQ(ui.questions.back().text, "Are you sure?");
  EXPECT_EQ(ChargerRestartDays(), 5);
  EXPECT_EQ(Settings()->value("REVIEW_BEFORE_WRITE").toInt(), 0);
}

TEST_F(CompareInTheWindow, TheSetOnScreenAgainstAFileAndAgainstTheCharger) {
  ReadFromCharger();
  TParameters other = window->Session().image;
  // The file differs from the charger's set only in restartDays, which is 12.
  other.page[PageOffset::restartDays] = 12;
  ASSERT_EQ(SaveFile(other, dir.File("other.T61")), 0);
  TypeRestartDays("4");

  ui.files = {dir.File("other.T61")};
  Trigger("compareFileItem");
  ASSERT_EQ(ui.reviews.size(), 1u);
  EXPECT_EQ(ui.reviews[0].fromHeading, "On screen");
  EXPECT_EQ(ui.reviews[0].toHeading, "other.T61");
  EXPECT_EQ(Lines(ui.reviews[0]), std::vector<std::string>{"restartDays 4 12"});

  Trigger("compareChargerItem");
  ASSERT_EQ(ui.reviews.size(), 2u);
  EXPECT_EQ(ui.reviews[1].toHeading, "On the charger");
  // Against the charger the screen's 4 meets 30, since no write took place.
  EXPECT_EQ(Lines(ui.reviews[1]), std::vector<std::string>{"restartDays 4 30"});
  // Neither comparison touched the set on screen.
  EXPECT_EQ(window->windowTitle(), "BATLINK-[Charger data] *");
  EXPECT_EQ(Find<QLineEdit>(*window, "restartDays")->text().trimmed(), "4");

  // A file that is no parameter file: the message Open gives, and no comparison.
  WriteBytes(dir.File("bad.T61"), {1, 2, 3});
  ui.files = {dir.File("bad.T61")};
  Trigger("compareFileItem");
  EXPECT_EQ(ui.reviews.size(), 2u);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Error reading file \"" + dir.File("bad.T61") + "\"");
  // Neither comparison nor the failed file wrote anything, so the charger still holds 30.
  EXPECT_EQ(ChargerRestartDays(), 30);
}

}  // namespace
