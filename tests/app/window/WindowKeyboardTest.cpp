#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <QTimer>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "support/ImageFixture.h"

// The window driven from the keyboard alone, across the dialogs that interrupt it.
namespace {

class WindowKeyboard : public MainWindowTest {
 protected:
  std::unique_ptr<TMainWindow> window;

  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(SaveFile(ValidImage(1, 3), dir.File("set.T61")), 0);
    window = Window("", dir.File("set.T61"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QTableWidget* Grid() const { return Find<QTableWidget>(*window, "phaseGrid"); }
  void ClickCell(int column, int row) {
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, column));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // A modal dialog over the window, closed by the person after a while.
  void ModalDialog() {
    QDialog dialog(window.get());
    QTimer::singleShot(200, &dialog, &QDialog::accept);
    dialog.exec();
    // The window manager gives the window back its activation.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
};

TEST_F(WindowKeyboard, AfterAModalDialogTheArrowKeysMoveTheGridCursorAgain) {
  // The grid with its cursor, then with a value half typed into its cell editor.
  for (const char* typed : {"", "2"}) {
    ClickCell(1, 2);
    for (const char* c = typed; *c; ++c) QTest::keyClick(Focus(), *c);
    ModalDialog();
    ASSERT_NE(Focus(), nullptr) << typed;
    EXPECT_TRUE(Focus() == Grid() || Grid()->isAncestorOf(Focus())) << typed;
    QTest::keyClick(Focus(), Qt::Key_Down);
    EXPECT_EQ(Grid()->currentRow(), 3) << typed;
  }
}

TEST_F(WindowKeyboard, AfterTheAboutBoxTheArrowKeysMoveTheGridCursorAgain) {
  for (const char* typed : {"", "2"}) {
    ClickCell(2, 2);
    for (const char* c = typed; *c; ++c) QTest::keyClick(Focus(), *c);
    QTimer::singleShot(200, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
    });
    QTest::keyClick(Focus(), Qt::Key_F2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_NE(Focus(), nullptr) << typed;
    EXPECT_TRUE(Focus() == Grid() || Grid()->isAncestorOf(Focus())) << typed;
    QTest::keyClick(Focus(), Qt::Key_Down);
    EXPECT_EQ(Grid()->currentRow(), 3) << typed;
    EXPECT_EQ(Grid()->currentColumn(), 2) << typed;
  }
}

}  // namespace
