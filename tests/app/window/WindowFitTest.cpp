/*
 * Checks the main window against a laptop-sized screen: its least size with the longest status
 * texts, a program chart whose hidden state is kept across runs, and a saved position moved back
 * onto a screen. Each test opens a saved parameter set in a shown window through ShowSet; settings
 * written in one window are read by the next, so the blocks that close or destroy a window matter.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "support/ImageFixture.h"

// The window on a service laptop's screen.
namespace {

// 1366 × 768, less a panel of 40 pixels and a title bar of 30.
constexpr int kLaptopWidth = 1366;
// 768 less 40 less 30 leaves 698 pixels of height.
constexpr int kLaptopHeight = 768 - 40 - 30;

class WindowFit : public MainWindowTest {
 protected:
  std::unique_ptr<TMainWindow> ShowSet() {
    // SaveFile returns 0 when the set is written.
    EXPECT_EQ(SaveFile(ValidImage(1, 5), dir.File("set.T61")), 0);
    auto window = Window("", dir.File("set.T61"));
    window->show();
    return window;
  }
};

TEST_F(WindowFit, TheWholeWindowWithItsChartFitsALaptopScreen) {
  auto window = ShowSet();
  ASSERT_TRUE(Find<QWidget>(*window, "programChart")->isVisible());
  // The longest texts the status bar shows.
  const char* texts[][2] = {
      {"statusPanel0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 ALL-USB"},
      {"statusPanel1", "Not responding"},
      {"statusPanel2", "Please check if the cable is connected to the communication box"},
      {"Notice", "Phase 3 Max. charg. current [A]: 9.99 is between steps; kept 10.00"}};
  // Every label gets its longest text before the layout is measured.
  for (const auto& [name, text] : texts) Find<QLabel>(*window, name)->setText(text);
  // Activating the layout makes minimumSizeHint reflect the new texts.
  window->layout()->activate();
  // The larger of the hint and any set minimum, per dimension, is what the window cannot shrink
  // below.
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  EXPECT_LE(least.width(), kLaptopWidth);
  EXPECT_LE(least.height(), kLaptopHeight);
  // Where there is room, a panel shows its whole text.
  window->resize(1800, 900);
  // A short wait lets the resize reach the layout before the panel's width is read.
  QTest::qWait(50);
  auto* port = Find<QLabel>(*window, "statusPanel0");
  EXPECT_GE(port->width(), port->fontMetrics().horizontalAdvance(port->text()));
}

TEST_F(WindowFit, TheChartFoldsAwayAndStaysSoInTheNextRun) {
  {
    auto window = ShowSet();
    Find<QAction>(*window, "programChartItem")->trigger();
    EXPECT_FALSE(Find<QWidget>(*window, "programChart")->isVisible());
    // close() returns true when the window accepts being closed; the hidden chart is stored then
    // and read by the next window.
    EXPECT_TRUE(window->close());
  }
  auto window = ShowSet();
  EXPECT_FALSE(Find<QAction>(*window, "programChartItem")->isChecked());
  EXPECT_FALSE(Find<QWidget>(*window, "programChart")->isVisible());
  Find<QAction>(*window, "programChartItem")->trigger();
  EXPECT_TRUE(Find<QWidget>(*window, "programChart")->isVisible());
}

TEST_F(WindowFit, APositionOffTheScreensIsMovedOntoOne) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    QPoint saved;
    QPoint placed;
  } cases[] = {
      {{10, 10}, {10, 10}},
      {{-20, -20}, screen.topLeft()},  // the title bar above the screen
      {{5000, 3000}, {screen.right() + 1 - 300, screen.bottom() + 1 - 200}},  // a screen gone
  };
  for (const auto& c : cases) {
    {
      // The settings object is destroyed at the end of the block, so the values are written before
      // the window reads them.
      const auto settings = Settings();
      settings->setValue("WINDOW_LEFT", c.saved.x());
      settings->setValue("WINDOW_TOP", c.saved.y());
      settings->setValue("WINDOW_WIDTH", 300);
      settings->setValue("WINDOW_HEIGHT", 200);
    }
    // With size 300 × 200, a position at 5000, 3000 is moved so the window's bottom-right corner
    // meets the screen's: left = right + 1 − 300, top = bottom + 1 − 200.
    EXPECT_EQ(Window()->pos(), c.placed) << c.saved.x() << "," << c.saved.y();
  }
}

}  // namespace
