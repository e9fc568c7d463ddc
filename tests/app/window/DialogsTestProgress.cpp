/*
 * Checks the window that shows a charger transfer's progress, both on its own and as the Qt user
 * interface shows it. The fixture shows an owner widget at a fixed geometry before each test, so
 * there is something to centre on, and makes one TProgressWindow as that owner's child.
 * ShowProgress starts a showing with a bar of twice the given count. Step moves the bar one unit,
 * Say and Note change the words under the title, and Hide ends the showing together with any
 * cancel asked for in it. The tests reach the bar, labels and button by their object names.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/window/ProgressWindow.h"
#include "app/window/QtUserInterface.h"

namespace {

class ProgressWindowTest : public ::testing::Test {
 protected:
  // The owner is shown first, with a known size, so that a showing can be centred on a visible
  // widget.
  ProgressWindowTest() {
    owner.setGeometry(40, 30, 700, 500);
    owner.show();
  }

  // Found by object name, so the same helper serves the fixture's window and the one the user
  // interface makes.
  QProgressBar& Bar(QWidget& window) { return *window.findChild<QProgressBar*>("progressBar"); }

  QWidget owner;
  // Declared after owner, so it is built with a live parent and destroyed before that parent.
  TProgressWindow progress{&owner};
};

TEST_F(ProgressWindowTest, IsAFixedSmallDialogWithoutSystemButtonsAlwaysOnTop) {
  EXPECT_EQ(progress.objectName(), "progressWindow");
  EXPECT_EQ(progress.width(), 470);
  // Equal minimum and maximum sizes leave the window no room to be resized.
  EXPECT_EQ(progress.minimumSize(), progress.maximumSize());
  const Qt::WindowFlags flags = progress.windowFlags();
  EXPECT_EQ(progress.windowType(), Qt::Dialog);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
  EXPECT_FALSE(progress.isVisible());
  EXPECT_EQ(Bar(progress).minimum(), 0);
  // Before any showing the range is 0 to 512, the same range that ShowProgress(256) gives later.
  EXPECT_EQ(Bar(progress).maximum(), 512);
}

TEST_F(ProgressWindowTest, ShowsABarOfTwiceTheCountCentredOnItsOwner) {
  progress.ShowProgress(128, "Read parameters from the charger");

  // A count of 128 gives a bar of 256 that starts at 0.
  EXPECT_EQ(Bar(progress).maximum(), 256);
  EXPECT_EQ(Bar(progress).value(), 0);
  EXPECT_EQ(progress.windowTitle(), "Read parameters from the charger");
  // Said inside as well, where a window manager drawing no title leaves it seen.
  EXPECT_EQ(progress.findChild<QLabel*>("ProgressText")->text(),
            "Read parameters from the charger\u2026");
  // 64 steps on a bar of 256 are a quarter of it, shown as "25 %".
  for (int step = 0; step < 64; ++step) progress.Step();
  EXPECT_EQ(Bar(progress).text(), "25 %");
  EXPECT_TRUE(progress.isVisible());
  EXPECT_FALSE(progress.isModal());
  ASSERT_NE(progress.windowHandle(), nullptr);
  EXPECT_TRUE(progress.windowHandle()->isExposed());
  // A tolerance of two pixels allows for rounding when a difference in size is halved to centre
  // the window.
  const QPoint offset = progress.frameGeometry().center() - owner.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

// A count of 3 gives a bar of 6, so six steps reach it one at a time.
TEST_F(ProgressWindowTest, StepsOncePerCallUpToTheEndAndStartsAgainAtZero) {
  progress.ShowProgress(3, "Clear");
  for (int step = 1; step <= 6; ++step) {
    progress.Step();
    EXPECT_EQ(Bar(progress).value(), step);
  }
  // A step past the end leaves the value at the maximum.
  progress.Step();
  EXPECT_EQ(Bar(progress).value(), 6);

  // A new showing starts at zero again, with the new count doubled: 256 becomes 512.
  progress.ShowProgress(256, "Write parameters to charger");
  EXPECT_EQ(Bar(progress).value(), 0);
  EXPECT_EQ(Bar(progress).maximum(), 512);
}

TEST_F(ProgressWindowTest, OnlyHideTakesItAway) {
  progress.ShowProgress(10, "Read parameters from the charger");
  // Neither Escape nor close() hides it; only Hide does.
  QTest::keyClick(&progress, Qt::Key_Escape);
  progress.close();
  EXPECT_TRUE(progress.isVisible());

  progress.Hide();
  EXPECT_FALSE(progress.isVisible());
}

// Showing the window lets it paint, but the connection monitor's timer must
// not tick in the middle of the command that shows it.
TEST_F(ProgressWindowTest, ShowingRunsNoTimer) {
  bool ticked = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ticked = true; });
  // A zero-interval timer is due at the next pass of the event loop, so it fires only if
  // ShowProgress runs the pending timers.
  timer.start(0);

  progress.ShowProgress(128, "Read parameters from the charger");

  EXPECT_FALSE(ticked);
}

TEST_F(ProgressWindowTest, TheUserInterfaceShowsStepsAndHidesItsOwnWindow) {
  TQtUserInterface ui(&owner);
  ui.ShowProgress(5, "Erase ALL counters");
  ui.StepProgress();
  ui.StepProgress();

  QWidget* window = nullptr;
  // The user interface makes its own window under the same owner; it is the child that is not the
  // fixture's.
  for (auto* candidate : owner.findChildren<TProgressWindow*>())
    if (candidate != &progress) window = candidate;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Erase ALL counters");
  // A count of 5 gives a bar of 10, and two steps leave it at 2.
  EXPECT_EQ(Bar(*window).maximum(), 10);
  EXPECT_EQ(Bar(*window).value(), 2);

  ui.HideProgress();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace

namespace {

TEST_F(ProgressWindowTest, SaysWhenBlocksWereRepeatedUntilTheNextTransfer) {
  progress.ShowProgress(128, "Reading parameters and data from the charger");
  auto* note = progress.findChild<QLabel*>("ProgressNote");
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isVisible());
  // The note stays shown until the next ShowProgress, which hides it.
  progress.Note("2 blocks repeated \u2014 check the cable");
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "2 blocks repeated \u2014 check the cable");
  EXPECT_LE(note->geometry().bottom(), progress.height());  // inside the small window
  progress.ShowProgress(3, "Clear");
  EXPECT_FALSE(note->isVisible());
}

}  // namespace

namespace {

QLabel& Label(QWidget& window, const char* name) {
  return *window.findChild<QLabel*>(name);
}

QPushButton& CancelButton(QWidget& window) {
  return *window.findChild<QPushButton*>("ProgressCancel");
}

TEST_F(ProgressWindowTest, SaysWhatIsDoneAndHowManyBytesOfTheWhole) {
  progress.ShowProgress(256, "Reading parameters and data from the charger");
  progress.Say("Reading the parameters from the charger");
  // Say replaces the caption with its own words, with an ellipsis added.
  EXPECT_EQ(Label(progress, "ProgressText").text(),
            "Reading the parameters from the charger\u2026");
  // The count is in the bar's units: ShowProgress(256) gives a whole of 512, and 128 steps give
  // "128 of 512 bytes" and 25 %.
  EXPECT_EQ(Label(progress, "ProgressCount").text(), "0 of 512 bytes");
  for (int step = 0; step < 128; ++step) progress.Step();
  EXPECT_EQ(Label(progress, "ProgressCount").text(), "128 of 512 bytes");
  EXPECT_EQ(Bar(progress).text(), "25 %");
  // A second showing within the same command keeps what it does.
  progress.ShowProgress(256, "Reading parameters and data from the charger");
  EXPECT_EQ(Label(progress, "ProgressText").text(),
            "Reading the parameters from the charger\u2026");
  QPushButton& cancel = CancelButton(progress);
  EXPECT_TRUE(cancel.isVisible());
  EXPECT_TRUE(cancel.isEnabled());
  EXPECT_EQ(cancel.text(), "&Cancel");
  EXPECT_FALSE(cancel.autoDefault());  // Enter stops nothing by chance
  for (QLabel* label : progress.findChildren<QLabel*>())
    EXPECT_LE(label->geometry().bottom(), progress.height()) << label->objectName().toStdString();

  // Said until the window is hidden; the next command says its own.
  progress.Hide();
  progress.ShowProgress(3, "Clear Ah counters");
  // The next showing uses its own caption again, and a count of 3 gives "0 of 6 bytes".
  EXPECT_EQ(Label(progress, "ProgressText").text(), "Clear Ah counters\u2026");
  EXPECT_EQ(Label(progress, "ProgressCount").text(), "0 of 6 bytes");
}

TEST_F(ProgressWindowTest, CancelOrEscapeAsksTheTransferToStopForThisShowingOnly) {
  // The cancel is asked for once by a mouse click on the button and once by Escape sent to the
  // window, each in a showing of its own.
  const std::function<void(TProgressWindow&)> presses[] = {
      [](TProgressWindow& window) { QTest::mouseClick(&CancelButton(window), Qt::LeftButton); },
      [](TProgressWindow& window) { QTest::keyClick(&window, Qt::Key_Escape); },
  };
  for (const auto& press : presses) {
    progress.ShowProgress(128, "Reading parameters and data from the charger");
    EXPECT_FALSE(progress.CancelRequested());
    press(progress);
    EXPECT_TRUE(progress.isVisible());  // the transfer hides it when it has stopped
    EXPECT_TRUE(progress.CancelRequested());
    // After one request the button is disabled, so a second press cannot ask again.
    EXPECT_FALSE(CancelButton(progress).isEnabled());
    progress.Hide();
    // Hide clears the request, and the next showing enables the button again.
    EXPECT_FALSE(progress.CancelRequested());
    progress.ShowProgress(128, "Reading parameters and data from the charger");
    EXPECT_FALSE(progress.CancelRequested());
    EXPECT_TRUE(CancelButton(progress).isEnabled());
    progress.Hide();
  }
}

// While the transfer looks for a Cancel, a click in the main window starts
// nothing; Escape pressed there is Cancel.
TEST_F(ProgressWindowTest, OtherWindowsTakeNoInputWhileTheTransferAsksButEscapeCancels) {
  auto* command = new QPushButton("Write", &owner);
  command->setGeometry(10, 10, 80, 30);
  command->show();
  int started = 0;
  QObject::connect(command, &QPushButton::clicked, [&] { ++started; });
  progress.ShowProgress(128, "Reading parameters and data from the charger");

  // The point is inside the button, which lies at 10, 10 with a size of 80 by 30.
  const QPointF at(5, 5);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        command, new QMouseEvent(type, at, command->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                 Qt::NoModifier));
  // The events are only posted. CancelRequested is expected to deliver them: the clicks are
  // dropped while it does, and the Escape posted to the owner becomes a cancel.
  EXPECT_FALSE(progress.CancelRequested());
  EXPECT_EQ(started, 0);

  QCoreApplication::postEvent(&owner,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(progress.CancelRequested());
  progress.Hide();
}

TEST_F(ProgressWindowTest, TheUserInterfaceSaysWhatIsDoneAndPassesTheCancelOn) {
  TQtUserInterface ui(&owner);
  // With no window shown, the user interface reports no cancel.
  EXPECT_FALSE(ui.ProgressCancelRequested());  // nothing shown: nothing to cancel
  ui.ShowProgress(86, "Writing parameters to the charger");
  ui.SayProgress("Writing the parameters to the charger");
  TProgressWindow* window = nullptr;
  for (auto* candidate : owner.findChildren<TProgressWindow*>())
    if (candidate != &progress) window = candidate;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Label(*window, "ProgressText").text(), "Writing the parameters to the charger\u2026");
  EXPECT_FALSE(ui.ProgressCancelRequested());
  QTest::mouseClick(&CancelButton(*window), Qt::LeftButton);
  EXPECT_TRUE(ui.ProgressCancelRequested());
  ui.HideProgress();
  EXPECT_FALSE(ui.ProgressCancelRequested());
}

}  // namespace
