#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "WindowFixture.h"
#include "app/window/ProgressWindow.h"

// The window with its own dialogs against a virtual charger: the person
// presses Cancel in the progress window while a read runs.
namespace {

class ProgressInTheWindow : public WindowWithCharger {};

TEST_F(ProgressInTheWindow, CancelInTheMiddleOfAReadShowsNothingOfItAndSaysSo) {
  const std::string port = StartCharger({"--address", "1", "--version-code", "6"});
  TMainWindow window(TStartOptions{dir.Path().string(), port, std::nullopt});
  window.show();
  ASSERT_TRUE(WaitFor([&] { return Panel(window, 1) == "Connected"; }));
  const TParameters before = window.Session().image;
  const QString title = window.windowTitle();

  // The person presses Cancel once the bar has moved, and reads every message
  // that comes after.
  bool pressed = false;
  int barWhenPressed = -1;
  QString doing;
  std::vector<TMessage> messages;
  QTimer person;
  person.setInterval(1);
  QObject::connect(&person, &QTimer::timeout, [&] {
    auto* progress = window.findChild<TProgressWindow*>("progressWindow");
    if (!pressed && progress && progress->isVisible()) {
      auto* bar = progress->findChild<QProgressBar*>("progressBar");
      if (bar->value() == 0) return;
      barWhenPressed = bar->value();
      doing = progress->findChild<QLabel*>("ProgressText")->text();
      QTest::mouseClick(progress->findChild<QPushButton*>("ProgressCancel"), Qt::LeftButton);
      pressed = true;
    } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
      box->accept();
    }
  });
  person.start();

  Find<QAction>(window, "readItem")->trigger();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(doing, "Reading the parameters from the charger\u2026");
  // Pressed between the two passes of the page: the read stops there.
  EXPECT_EQ(barWhenPressed, 256);
  EXPECT_EQ(messages, (std::vector<TMessage>{{"Read parameters from the charger",
                                              "Read cancelled: nothing was changed."}}));
  EXPECT_FALSE(window.findChild<TProgressWindow*>("progressWindow")->isVisible());
  const TParameters& shown = window.Session().image;
  EXPECT_EQ(shown.page, before.page);
  EXPECT_EQ(shown.valid, before.valid);
  EXPECT_EQ(shown.fileName, before.fileName);
  EXPECT_EQ(window.windowTitle(), title);

  // Nothing of the stopped read is left on the line: the next read is whole.
  messages.clear();
  Find<QAction>(window, "readItem")->trigger();
  EXPECT_EQ(window.Session().image.valid, 1);
  EXPECT_EQ(window.Session().image.fileName, "Charger data");
  EXPECT_TRUE(messages.empty()) << messages.front().text;
}

}  // namespace
