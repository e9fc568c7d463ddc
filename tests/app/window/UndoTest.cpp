#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "WindowFixture.h"
#include "files/ParameterFile.h"
#include "model/PageLayout.h"
#include "support/ImageFixture.h"

// Edit > Undo and Redo in the window, driven by the keys and clicks of a person.
namespace {

class UndoInTheWindow : public WindowWithCharger {
 protected:
  std::unique_ptr<TMainWindow> window;

  void Show(std::unique_ptr<TMainWindow> shown) {
    window = std::move(shown);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The window with `set` opened from a file at start.
  void ShowSet(const TParameters& set) {
    ASSERT_EQ(SaveFile(set, dir.File("set.T61")), 0);
    Show(Window("", dir.File("set.T61")));
  }

  template <class T = QWidget>
  T* Get(const char* name) const {
    return Find<T>(*window, name);
  }
  QTableWidget* Grid() const { return Get<QTableWidget>("phaseGrid"); }
  void ClickCell(int column, int row) {
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, column));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  static void Type(const char* text) {
    for (; *text; ++text) QTest::keyClick(Focus(), *text);
  }
  // Types into a general control what replaces its text, then Enter.
  void Enter(const char* name, const char* text) {
    Get(name)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    Type(text);
    QTest::keyClick(Focus(), Qt::Key_Return);
  }
  // The keys reach the window where a person's keys do: at whatever has the focus.
  QWidget* KeyTarget() const { return Focus() ? Focus() : window.get(); }
  void Undo() { QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  bool Changed() const { return window->windowTitle().endsWith(" *"); }
  bool CanUndo() const { return Enabled(*window, "undoItem"); }
  bool CanRedo() const { return Enabled(*window, "redoItem"); }
  QString Text(const char* name) const { return Get<QLineEdit>(name)->text(); }

  // Everything the page shows: the general values, the charger type and every cell.
  QStringList Shown() const {
    QStringList texts;
    for (auto* edit : Get("chargerParameters")->findChildren<QLineEdit*>())
      texts << edit->objectName() + "=" + edit->text();
    texts << Get<QComboBox>("chargerType")->currentText();
    for (int column = 0; column < Grid()->columnCount(); ++column)
      for (int row = 0; row < Grid()->rowCount(); ++row) texts << Grid()->item(row, column)->text();
    return texts;
  }
};

TEST_F(UndoInTheWindow, EveryKindOfEditGoesBackAndForthStepByStep) {
  ShowSet(ValidImage(1, 3));
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a typed cell",
       [&] {
         ClickCell(2, 1);
         Type("28.8");
         QTest::keyClick(Focus(), Qt::Key_Return);
       }},
      {"the options panel",
       [&] {
         ClickCell(2, 7);
         for (auto* button : Get("RG2")->findChildren<QRadioButton*>())
           if (button->text() == "Yes") QTest::mouseClick(button, Qt::LeftButton);
         QTest::mouseClick(Get("optionsOk"), Qt::LeftButton);
       }},
      {"a general value", [&] { Enter("restartDays", "4"); }},
      {"the phase count",
       [&] {
         Get("phases")->setFocus(Qt::TabFocusReason);
         Type("+");
       }},
      {"an inserted phase",
       [&] {
         ClickCell(1, 3);
         Find<QAction>(*window, "insertPhaseItem")->trigger();
       }},
      {"a deleted phase",
       [&] {
         ClickCell(2, 2);
         Find<QAction>(*window, "deletePhaseItem")->trigger();
       }},
      // The placeholder type lowers the currents to its power: one step with the choice.
      {"the charger type",
       [&] {
         auto* type = Get<QComboBox>("chargerType");
         type->setFocus(Qt::TabFocusReason);
         QTest::keyClick(type, Qt::Key_Home);  // opens the list
         QTest::keyClick(type->view(), Qt::Key_Home);
         QTest::keyClick(type->view(), Qt::Key_Return);
       }},
  };
  std::vector<QStringList> views = {Shown()};
  for (const auto& [what, edit] : edits) {
    edit();
    ASSERT_NE(Shown(), views.back()) << what;
    views.push_back(Shown());
    EXPECT_TRUE(Changed()) << what;
    EXPECT_TRUE(CanUndo()) << what;
  }
  ASSERT_EQ(ui.messages.size(), 1u);  // the limits of the placeholder type
  ASSERT_EQ(window->Session().image.ChargerTypeIndex(), 0);

  for (size_t step = edits.size(); step-- > 0;) {
    Undo();
    EXPECT_EQ(Shown(), views[step]) << "undo to before " << edits[step].first;
    EXPECT_EQ(Changed(), step > 0) << edits[step].first;
    EXPECT_EQ(CanUndo(), step > 0);
    EXPECT_TRUE(CanRedo());
  }
  EXPECT_EQ(window->Session().image.ChargerTypeIndex(), 1);
  EXPECT_EQ(window->Session().image.phaseCount, 3);
  Undo();  // nothing before the loaded set
  EXPECT_EQ(Shown(), views[0]);

  for (size_t step = 1; step <= edits.size(); ++step) {
    Redo();
    EXPECT_EQ(Shown(), views[step]) << "redo of " << edits[step - 1].first;
    EXPECT_TRUE(Changed());
    EXPECT_EQ(CanRedo(), step < edits.size());
  }
  EXPECT_EQ(ui.messages.size(), 1u);  // no box for what is done again

  // A new edit after undoing drops what could be redone.
  Undo();
  Undo();
  Enter("restartDays", "9");
  EXPECT_FALSE(CanRedo());
  Undo();
  EXPECT_EQ(Shown(), views[edits.size() - 2]);
}

TEST_F(UndoInTheWindow, TheEditMenuOffersItOnlyOnTheParametersPage) {
  ShowSet(ValidImage(1, 3));
  Enter("restartDays", "4");
  ASSERT_TRUE(CanUndo());
  auto* pages = Get<QTabWidget>("pages");
  pages->setCurrentWidget(Get("statusPage"));
  EXPECT_FALSE(CanUndo());
  Undo();
  EXPECT_TRUE(Changed());
  pages->setCurrentWidget(Get("parametersPage"));
  EXPECT_TRUE(CanUndo());
  // A control holding typing of its own undoes that typing first.
  Get("restartDays")->setFocus(Qt::TabFocusReason);
  Type("7");
  Undo();
  EXPECT_EQ(Text("restartDays"), "4");
  EXPECT_TRUE(Changed());
}

TEST_F(UndoInTheWindow, AReadALoadOrASaveStartsTheHistoryAnew) {
  Show(Window(StartCharger({"--address", "1"})));
  ASSERT_TRUE(WaitFor([&] { return Panel(*window, 1) == "Connected"; }));
  Find<QAction>(*window, "readItem")->trigger();
  TSession& s = window->Session();
  ASSERT_EQ(s.image.valid, 1);
  const QString read = Text("restartDays");

  // Counters cleared between two edits are charger data: undoing the edits keeps them.
  Enter("restartDays", "4");
  ui.yesNo = {true};  // "Are you sure?"
  Get<QPushButton>("ahClearButton")->click();
  ASSERT_EQ(s.image.U16(PageOffset::ahRing), 0u);
  const auto counters = std::vector<std::uint8_t>(s.image.page.begin() + PageOffset::ahBlockFirst,
                                                  s.image.page.begin() + PageOffset::ahBlockLast);
  Enter("dropCompensation", "1.5");
  Undo();
  Undo();
  EXPECT_EQ(Text("restartDays"), read);
  EXPECT_FALSE(Changed());
  EXPECT_EQ(std::vector<std::uint8_t>(s.image.page.begin() + PageOffset::ahBlockFirst,
                                      s.image.page.begin() + PageOffset::ahBlockLast),
            counters);
  Redo();
  EXPECT_EQ(Text("restartDays"), "4");

  // A read from the charger.
  ui.yesNo = {true};  // "Load new parameters?"
  Find<QAction>(*window, "readItem")->trigger();
  EXPECT_FALSE(Changed());
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  Undo();
  EXPECT_EQ(Text("restartDays"), read);

  // A file opened.
  Enter("restartDays", "5");
  TParameters set = ValidImage(1, 3);
  set.page[PageOffset::restartDays] = 2;
  ASSERT_EQ(SaveFile(set, dir.File("other.T61")), 0);
  ui.yesNo = {true};
  ui.files = {dir.File("other.T61")};
  Find<QAction>(*window, "openItem")->trigger();
  ASSERT_EQ(s.image.fileName, dir.File("other.T61"));
  EXPECT_FALSE(CanUndo());
  Undo();
  EXPECT_EQ(Text("restartDays"), "2");

  // A save: going back ends at the saved set, unmarked.
  Enter("restartDays", "6");
  Find<QAction>(*window, "saveItem")->trigger();
  EXPECT_FALSE(Changed());
  EXPECT_FALSE(CanUndo());
  Enter("restartDays", "7");
  EXPECT_TRUE(Changed());
  Undo();
  EXPECT_EQ(Text("restartDays"), "6");
  EXPECT_FALSE(Changed());
  Redo();
  EXPECT_EQ(Text("restartDays"), "7");
  EXPECT_TRUE(Changed());
  s.image.modified = 0;  // closes without asking
}

}  // namespace
