#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "support/ImageFixture.h"

// What the status bar says through a working day: the outcome of the last
// command, never an older one; a field's notice only while it is news; a
// monitor paused behind a box says so.
namespace {

class StatusNotices : public WindowWithCharger {
 protected:
  std::unique_ptr<TMainWindow> window;

  void Connect() {
    window = Window(StartCharger({"--address", "1"}));
    ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  }
  QString Notice() const { return Find<QLabel>(*window, "Notice")->text(); }
  void Trigger(const char* action) { Find<QAction>(*window, action)->trigger(); }
};

TEST_F(StatusNotices, TheNextCommandReplacesASuccessWhateverItsOutcome) {
  Connect();
  Trigger("readItem");
  ASSERT_TRUE(Notice().startsWith("Parameters read from the charger at "))
      << Notice().toStdString();
  ui.yesNo = {false};  // the person does not write after all
  Trigger("writeItem");
  EXPECT_TRUE(Notice().startsWith("Parameters not written to the charger at "))
      << Notice().toStdString();
  Trigger("readItem");
  ASSERT_TRUE(Notice().startsWith("Parameters read from the charger at "));
  // The charger goes away before the monitor notices it: the write fails.
  EXPECT_EQ(sim->Stop(), 0);
  ui.yesNo = {true, true, true};
  Trigger("writeItem");
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_TRUE(Notice().startsWith("Parameters not written to the charger at "))
      << Notice().toStdString();
}

TEST_F(StatusNotices, AFieldNoticeEndsWithTheNextEdit) {
  ASSERT_EQ(SaveFile(ValidImage(1, 3), dir.File("set.T61")), 0);
  window = Window("", dir.File("set.T61"));
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto enter = [&](const char* text) {
    auto* days = Find<QLineEdit>(*window, "restartDays");
    days->setFocus();
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(days, text);
    QTest::keyClick(days, Qt::Key_Return);
  };
  enter("2.5");
  EXPECT_EQ(Notice(), "Aut. restart charging [days]: 2.5 is no whole number; kept 0");
  EXPECT_TRUE(Find<QTimer>(*window, "fieldNoticeTimer")->isActive());  // or it leaves by itself
  QTest::qWait(50);
  enter("3");
  EXPECT_EQ(Notice(), "");
}

TEST_F(StatusNotices, APausedMonitorSaysSoAndComesBack) {
  Connect();
  window->show();
  QMessageBox box(QMessageBox::NoIcon, "", "unattended", QMessageBox::Ok, window.get());
  bool paused = false;
  QTimer::singleShot(0, [&] {
    paused = WaitFor([&] { return Panel(*window, 1) == "paused while a message is open"; });
    box.accept();
  });
  box.exec();
  EXPECT_TRUE(paused);
  EXPECT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
}

}  // namespace
