/*
 * Drives a real, shown TParametersPage with keys and mouse clicks through QTest and checks both
 * the widgets and the bytes of the parameter image behind them. The fixture owns the image, a
 * TFieldEditor built over it, a TScriptedUi that records message boxes instead of showing them,
 * and the page built from both. Open rebuilds all of these for a given set, and the helpers
 * address grid cells as (column, row), where row 0 and column 0 hold titles. Most tests also check
 * image.modified, which Open resets so that only the test's own edits count.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "editor/fields/LimitCheck.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/widgets/ParametersPage.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"

// gtest finds this PrintTo by argument-dependent lookup in Qt's namespace, so failing QString
// comparisons print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const TNumberFormat kEnglish{".", ","};
const TNumberFormat kGerman{",", "."};

// A page on the screen with a loaded parameter set, driven by keys and clicks.
class ParametersPageTest : public ::testing::Test {
 protected:
  // The old page is destroyed first, because it was built on the editor and image that the next
  // lines replace.
  void Open(TParameters loaded, TNumberFormat format = kEnglish) {
    page.reset();
    image = std::move(loaded);
    fields = std::make_unique<TFieldEditor>(image, std::move(format));
    page = std::make_unique<TParametersPage>(*fields, ui);
    page->resize(880, 420);
    page->show();
    page->activateWindow();
    // Keys sent by QTest go to the focus widget, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->RefreshPage();
    // The refresh done here is made the reference state, so it does not count as a modification.
    image.SyncReference();
    image.modified = 0;
  }

  void SetUp() override { Open(ValidImage(1, 3)); }

  template <class T = QWidget>
  T* Find(const char* name) const {
    // A missing widget records a failure naming it, and the null result is still returned.
    T* widget = page->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QTableWidget* Grid() const { return Find<QTableWidget>("phaseGrid"); }
  // The item is looked up by row first, while the helpers take the column first.
  QString Cell(int column, int row) const { return Grid()->item(row, column)->text(); }
  std::pair<int, int> Cursor() const { return {Grid()->currentColumn(), Grid()->currentRow()}; }
  // Phases are counted from 1 here, as in the grid's columns, and PhaseOffset counts them from 0.
  std::uint8_t& Byte(int phase, int byte) { return image.page[PhaseOffset(phase - 1, byte)]; }

  void ClickCell(int column, int row) {
    QTableWidget* grid = Grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // The click goes to the viewport, which receives the grid's mouse events, at the centre of the
    // cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // Characters typed at whatever has the focus, one key at a time.
  static void Type(const char* text) {
    // The focus widget is looked up again for every character, so keys follow the focus if it
    // moves mid-string.
    for (; *text; ++text) QTest::keyClick(Focus(), *text);
  }
  static void Press(Qt::Key key) { QTest::keyClick(Focus(), key); }
  void FocusOn(const char* name) { Find(name)->setFocus(Qt::TabFocusReason); }
  // Types into a general control what replaces its text.
  void Enter(const char* name, const char* text) {
    FocusOn(name);
    // Ctrl+A selects the whole text first, so the typed characters replace it, and Return then
    // commits.
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    Type(text);
    Press(Qt::Key_Return);
  }
  // Chooses an entry of a drop-down list with the keyboard of its pop-up list.
  void Choose(const char* name, const QString& entry) {
    auto* box = Find<QComboBox>(name);
    box->showPopup();
    QAbstractItemView* list = box->view();
    // Picking the entry in the pop-up list and pressing Return goes the same way as a user, so the
    // page sees an activation and not just a changed index.
    list->setCurrentIndex(list->model()->index(box->findText(entry), 0));
    QTest::keyClick(list, Qt::Key_Return);
  }

  TParameters image;
  std::unique_ptr<TFieldEditor> fields;
  TScriptedUi ui;
  // Declared last, so it is destroyed before ui, fields and the image it uses.
  std::unique_ptr<TParametersPage> page;
};

TEST_F(ParametersPageTest, ShowsTheSetWithTheTextsOfThePage) {
  EXPECT_EQ(Find<QGroupBox>("chargerParameters")->title(), "Battery Charger Parameters");
  const std::pair<const char*, QString> labels[] = {
      {"phasesLabel", "Charging Phases"},
      {"restartDaysLabel", "Aut. restart charging"},
      {"restartDaysUnit", "days"},
      {"restartVoltageLabel", "or  Ub <"},
      {"restartVoltageUnit", "V"},
      {"minStartVoltageLabel", "Min. start volt. [V]"},
      {"dropCompensationLabel", "Voltage drop comp.[V]"},
      {"batteryTypeLabel", "Battery type"},
      {"tempCompensationLabel", "Temp. compensation"},
      {"tempCompensationUnit", QString::fromUtf8("mV/\u00B0C (0=OFF)")},
      {"maxVoltageLabel", "Max. voltage"},
      {"battTempMinLabel", "Batt. temperature from"},
      {"battTempMaxLabel", "to"},
      {"dischargeFromLabel", "Discharg. table from"},
      {"chargerTypeLabel", "Charger type"}};
  for (const auto& [name, text] : labels) EXPECT_EQ(Find<QLabel>(name)->text(), text) << name;

  QTableWidget* grid = Grid();
  // A title row plus seven parameter rows, and a title column plus the three phases of
  // ValidImage(1, 3).
  ASSERT_EQ(grid->rowCount(), 8);
  ASSERT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(Cell(0, 0), "Parameter");
  EXPECT_EQ(Cell(3, 0), " Phase 3");
  EXPECT_EQ(Cell(0, 7), "L=LED, A=Ah meass...");
  EXPECT_EQ(Cell(1, 1), "28.00");
  EXPECT_EQ(Cell(1, 4), " 8:00");
  EXPECT_EQ(Cell(1, 5), "Ub >= Umax");
  EXPECT_EQ(Cell(2, 6), "----");
  EXPECT_EQ(Cell(1, 7), "L1 A0 T0 R1 F0");
  EXPECT_EQ(grid->rowHeight(1), 28);
  EXPECT_EQ(grid->columnWidth(0), 200);
  EXPECT_EQ(Find<QLineEdit>("restartVoltage")->text(), "25.00");
  EXPECT_EQ(Find<QComboBox>("chargerType")->currentText(), "2= TC-101 24V 17A");
  EXPECT_EQ(Find<QComboBox>("switchList")->count(), 6);
  EXPECT_EQ(Find<QComboBox>("conditionRunsList")->count(), 20);
}

TEST_F(ParametersPageTest, NothingChangesWhileTheImageIsNotValid) {
  QSignalSpy shown(page.get(), &TParametersPage::Shown);
  // An invalid image must be ignored by RefreshPage: a phase count of 5 would otherwise give six
  // columns and a Shown signal.
  image.valid = 0;
  image.phaseCount = 5;
  page->RefreshPage();
  EXPECT_EQ(Grid()->columnCount(), 4);
  EXPECT_EQ(shown.count(), 0);
}

TEST_F(ParametersPageTest, ARefreshIsSignalledAndWhatIsAddedSitsUnderTheTable) {
  QSignalSpy shown(page.get(), &TParametersPage::Shown);
  auto* below = new QLabel("chart", page.get());
  page->AddBelowTable(below);
  page->RefreshPage();
  EXPECT_EQ(shown.count(), 1);
  // Waiting for zero milliseconds lets the pending layout run before the geometry is read.
  QTest::qWait(0);  // the layout places the widget
  EXPECT_GE(below->geometry().top(), Grid()->geometry().bottom());
  // It takes the spare height of the page.
  EXPECT_GT(below->height(), below->sizeHint().height());
}

TEST_F(ParametersPageTest, TheCursorStaysOutOfTheTitles) {
  ClickCell(1, 1);
  Press(Qt::Key_Left);
  Press(Qt::Key_Up);
  // Left and Up from the first value cell stay put; the titles cannot take the cursor.
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  ClickCell(0, 3);
  // A click on a title cell leaves the cursor where it was.
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  ClickCell(3, 2);
  Press(Qt::Key_Tab);
  // Tab from the last column wraps to the first phase column of the next row, and Backtab comes
  // back.
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));
  Press(Qt::Key_Backtab);
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));
}

TEST_F(ParametersPageTest, TypedCellValuesAreStoredWhenTheCellIsLeft) {
  const struct {
    int row;
    const char* typed;
    const char* shown;
  } cases[] = {
      {1, "28.8", "28.80"}, {1, "99", "33.00"},         {1, "x", "28.00"},  {3, "2.54", "2.50"},
      {4, "0:00", " 0:01"}, {4, "40:00", "36:00"},      {4, "90", " 1:30"}, {4, "abc", " 0:01"},
      {6, "5", "----"},     {7, "1", "L1 A0 T0 R1 F0"},
  };
  for (const auto& c : cases) {
    // A fresh page per case, so one case's stored value cannot affect the next.
    Open(ValidImage(1, 3));
    ClickCell(2, c.row);
    Type(c.typed);
    // Clicking another cell ends the edit and commits the typed text.
    ClickCell(1, 2);
    EXPECT_EQ(Cell(2, c.row), c.shown) << c.typed;
  }
  Open(ValidImage(1, 3));
  ClickCell(2, 1);
  Type("28.8");
  FocusOn("restartDays");  // leaving the grid commits as well
  // The second phase's voltage byte; 28.8 V is stored as 188 here.
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 188);
  EXPECT_EQ(Cell(2, 1), "28.80");
  EXPECT_EQ(image.modified, 1);
}

TEST_F(ParametersPageTest, ATypedCommaIsTheDecimalSeparatorOfAGermanFormat) {
  Open(ValidImage(1, 3), kGerman);
  EXPECT_EQ(Cell(1, 1), "28,00");
  ClickCell(1, 1);
  Type("28,8");
  Press(Qt::Key_Return);
  // With the German format the comma is parsed as the decimal separator, and the value is shown
  // back with a comma.
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage], 188);
  EXPECT_EQ(Cell(1, 1), "28,80");
}

TEST_F(ParametersPageTest, EnterStoresTheCellAndMovesOnAsTab) {
  ClickCell(3, 1);
  Type("29");
  Press(Qt::Key_Return);
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 2], 190);
  EXPECT_EQ(Cell(3, 1), "29.00");
  // Return moves on like Tab, from the last column to the first phase column of the next row.
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));

  Enter("restartDays", "7");
  EXPECT_EQ(image.page[PageOffset::restartDays], 7);
  // In a general control, Return commits and moves the focus to the next control in the tab order.
  EXPECT_EQ(Focus(), Find("restartVoltage"));
}

TEST_F(ParametersPageTest, PlusAndMinusStepTheStoredValue) {
  ClickCell(2, 1);
  // The typed 27 is not committed; the step starts from the stored 28.00.
  Type("27");  // dropped: a step works on what is stored
  Type("+");
  EXPECT_EQ(Cell(2, 1), "28.10");
  EXPECT_EQ(image.modified, 1);
  Type("--");
  EXPECT_EQ(Cell(2, 1), "27.90");
  // Each step is 0.1 V, one count of the byte: 28.00 + 0.1 − 0.2 is 27.90, stored as 179.
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 179);

  ClickCell(1, 4);
  // Leaving the cell after steps stores nothing further.
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 179);
  Type("36:00");
  Press(Qt::Key_Return);
  ClickCell(1, 4);
  Type("+");
  // 36:00 is the upper end, so "+" leaves it unchanged.
  EXPECT_EQ(Cell(1, 4), "36:00");
  Type("12+");  // the typing is dropped even when the step changes nothing
  ClickCell(2, 4);
  EXPECT_EQ(Cell(1, 4), "36:00");
  // The stored value is still the one for 36:00, so the dropped "12" did not reach the image.
  EXPECT_EQ(image.U16(PhaseOffset(0, PhaseByte::timeLimit)), 64800u);

  ClickCell(3, 6);
  // The byte is written directly; "+" steps from 20, the highest run count, to 21, which is shown
  // as an amount in Ah.
  Byte(3, PhaseByte::condition) = 20;
  Type("+");
  EXPECT_EQ(Cell(3, 6).toStdString(),
            ConditionAhText(21, image.typeRecord->ampsPerCount, kEnglish) + " Ah");
  Type("-");
  // And "-" goes back to the run count, shown as "20x Phase1".
  EXPECT_EQ(Cell(3, 6), "20x Phase1");
}

TEST_F(ParametersPageTest, ChoosingNoSwitchShowsTheCompensationAndNoTimeAtOnce) {
  ClickCell(2, 5);
  auto* list = Find<QComboBox>("switchList");
  ASSERT_TRUE(Find("switchPanel")->isVisible());
  // Clicking a switch cell shows its panel and puts the focus in the list at once.
  EXPECT_EQ(Focus(), list);
  EXPECT_EQ(list->currentText(), "Ub >= Umax");
  // Letters do not pick an entry by keyboard search.
  Type("t");  // typing picks nothing
  EXPECT_EQ(list->currentText(), "Ub >= Umax");

  Choose("switchList", "no switch");
  // Phase 2's switch condition byte takes the value 8 for "no switch".
  EXPECT_EQ(Byte(2, PhaseByte::switchCondition), 8);
  EXPECT_FALSE(Find("switchPanel")->isVisible());
  EXPECT_EQ(Cell(2, 5), "no switch");
  // Without a switch the same column's rows 2 and 4 change at once, without a refresh: row 2 shows
  // the compensation and row 4 no time; phase 1 keeps its time.
  EXPECT_EQ(Cell(2, 2), QString::fromUtf8("0.0 mV/\u00B0C"));
  EXPECT_EQ(Cell(2, 4), "---- ");
  EXPECT_EQ(Cell(1, 4), " 8:00");
  EXPECT_EQ(image.modified, 1);

  ClickCell(2, 5);  // the same cell again brings the list back
  EXPECT_TRUE(Find("switchPanel")->isVisible());
  // The reopened list starts at the entry now stored.
  EXPECT_EQ(list->currentText(), "no switch");
}

TEST_F(ParametersPageTest, ArrowsInTheSwitchListMoveTheGridCursor) {
  const struct {
    int column;
    Qt::Key key;
    std::pair<int, int> cursor;
  } cases[] = {
      {2, Qt::Key_Left, {2, 5}},  {3, Qt::Key_Left, {2, 5}}, {3, Qt::Key_Right, {3, 5}},
      {1, Qt::Key_Right, {2, 5}}, {2, Qt::Key_Up, {2, 4}},   {2, Qt::Key_Down, {2, 6}},
  };
  for (const auto& c : cases) {
    ClickCell(c.column, 5);
    ASSERT_EQ(Focus(), Find("switchList"));
    Press(c.key);
    EXPECT_EQ(Cursor(), c.cursor) << c.column << " " << c.key;
    EXPECT_EQ(Focus(), Grid());
  }
  // Moving out of the list through all cases stores nothing.
  EXPECT_EQ(image.modified, 0);
}

TEST_F(ParametersPageTest, TabLeavesASwitchCellAsItLeavesEveryOtherCell) {
  const struct {
    int column;
    Qt::KeyboardModifiers modifiers;
    std::pair<int, int> cursor;
  } cases[] = {
      {1, Qt::NoModifier, {2, 5}},
      {3, Qt::NoModifier, {1, 6}},
      {2, Qt::ShiftModifier, {1, 5}},
      {1, Qt::ShiftModifier, {3, 4}},
  };
  for (const auto& c : cases) {
    ClickCell(c.column, 5);
    ASSERT_EQ(Focus(), Find("switchList"));
    QTest::keyClick(Focus(), Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(Cursor(), c.cursor) << c.column << " " << c.modifiers;
    // Where the cursor went, the next key works at once.
    EXPECT_TRUE(Focus() == Grid() || Focus() == Find("switchList")) << c.column;
  }
  EXPECT_EQ(image.modified, 0);
}

TEST_F(ParametersPageTest, AtMostOneHelperIsShownAtTheSelectedCell) {
  const struct {
    int column, row;
    const char* shown;
  } cases[] = {{2, 5, "switchPanel"}, {2, 6, "conditionPanel"}, {3, 7, "optionsPanel"},
               {1, 6, nullptr},       {1, 7, "optionsPanel"},   {3, 1, nullptr}};
  for (const auto& c : cases) {
    ClickCell(c.column, c.row);
    for (const char* helper : {"switchPanel", "conditionPanel", "optionsPanel"}) {
      QWidget* widget = Find(helper);
      const bool expected = c.shown && std::string(c.shown) == helper;
      EXPECT_EQ(widget->isVisible(), expected) << helper << " at " << c.column << "," << c.row;
      if (!expected) continue;
      // Over the grid, touching the selected cell's column.
      const QRect cell = Grid()->visualRect(Grid()->model()->index(c.row, c.column));
      const QRect cellOnPage(Grid()->viewport()->mapTo(page.get(), cell.topLeft()), cell.size());
      // The cell rectangle is stretched upwards by the panel's height, so the panel may sit over
      // the cell or just above it.
      EXPECT_TRUE(widget->geometry().intersects(cellOnPage.adjusted(0, -widget->height(), 0, 0)))
          << helper;
      // The panel must also lie fully inside the page.
      EXPECT_TRUE(page->rect().contains(widget->geometry())) << helper;
    }
  }
}

TEST_F(ParametersPageTest, TheConditionPanelStoresAnAmountOrACountOfRuns) {
  Byte(2, PhaseByte::condition) = 7;
  ClickCell(2, 6);
  ASSERT_TRUE(Find("conditionPanel")->isVisible());
  // Condition 7 is a run count, so the panel opens in runs mode with "7" selected.
  EXPECT_TRUE(Find<QRadioButton>("conditionRuns")->isChecked());
  EXPECT_EQ(Find<QComboBox>("conditionRunsList")->currentText(), "7");

  Click("conditionAhText");  // clicking the amount picks "Ah"
  EXPECT_TRUE(Find<QRadioButton>("conditionAh")->isChecked());
  Type("0");
  Click("conditionOk");
  // 0 Ah is below the lowest amount, so OK stores kLowestAhCondition.
  EXPECT_EQ(Byte(2, PhaseByte::condition), kLowestAhCondition);
  EXPECT_FALSE(Find("conditionPanel")->isVisible());
  EXPECT_EQ(Cell(2, 6).toStdString(),
            ConditionAhText(21, image.typeRecord->ampsPerCount, kEnglish) + " Ah");
  // OK hides the panel and hands the focus back to the grid.
  EXPECT_EQ(Focus(), Grid());

  ClickCell(3, 6);
  FocusOn("conditionRunsList");
  // Picking an entry of the runs list also switches the mode to runs.
  Choose("conditionRunsList", "12");
  EXPECT_TRUE(Find<QRadioButton>("conditionRuns")->isChecked());
  Press(Qt::Key_Return);  // Enter in the panel is "OK"
  EXPECT_EQ(Byte(3, PhaseByte::condition), 12);
  EXPECT_EQ(Cell(3, 6), "12x Phase1");

  ClickCell(3, 6);
  FocusOn("conditionOff");
  QTest::keyClick(Focus(), Qt::Key_Space);
  Press(Qt::Key_Escape);  // Escape is "Cancel"
  EXPECT_FALSE(Find("conditionPanel")->isVisible());
  // Escape drops the chosen "Off", and the stored count of 12 stays.
  EXPECT_EQ(Byte(3, PhaseByte::condition), 12);

  ClickCell(2, 6);
  Press(Qt::Key_Escape);  // in the grid, too
  EXPECT_FALSE(Find("conditionPanel")->isVisible());
}

TEST_F(ParametersPageTest, TheOptionsPanelReplacesTheFlags) {
  ClickCell(2, 7);
  ASSERT_TRUE(Find("optionsPanel")->isVisible());
  // Clicks every radio button of the group whose text equals the entry.
  auto choose = [&](const char* group, const char* entry) {
    for (auto* button : Find(group)->findChildren<QRadioButton*>())
      if (button->text() == entry) QTest::mouseClick(button, Qt::LeftButton);
  };
  choose("RG1", "Blink slow");
  choose("RG2", "Yes");
  choose("RG5", "Yes");
  Click("optionsOk");
  EXPECT_EQ(Byte(2, PhaseByte::flags),
            2 | PhaseFlag::measureAh | PhaseFlag::loadTimeLimit | PhaseFlag::fanControl);
  EXPECT_EQ(Cell(2, 7), QString::fromUtf8("L\u00D7 A1 T0 R1 F1"));
  EXPECT_FALSE(Find("optionsPanel")->isVisible());

  ClickCell(3, 7);
  const std::uint8_t flags = Byte(3, PhaseByte::flags);
  choose("RG3", "Yes");
  Click("optionsCancel");
  // Cancel leaves the flags byte exactly as it was, though a button was changed in the panel.
  EXPECT_EQ(Byte(3, PhaseByte::flags), flags);
}

TEST_F(ParametersPageTest, InsertDuplicatesThePhaseOfTheCurrentColumn) {
  Open(ValidImage(1, 2));
  // Phase 2 gets 29.00 V so the shift of the old phase 2 can be seen after the insert.
  image.page[PageOffset::phaseMaxVoltage + 1] = 190;
  page->RefreshPage();
  ClickCell(1, 3);
  page->InsertChargingPhase();
  ASSERT_EQ(Grid()->columnCount(), 4);
  // The new phase 2 is a copy of phase 1, the phase of the cursor's column, in all seven rows.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(Cell(1, row), Cell(2, row)) << row;
  EXPECT_EQ(Cell(3, 1), "29.00");
  EXPECT_EQ(image.modified, 1);

  Open(ValidImage(1, 5));
  page->InsertChargingPhase();
  EXPECT_EQ(Grid()->columnCount(), 6);
  // With five phases the insert is refused: the columns stay at six and nothing counts as
  // modified.
  EXPECT_EQ(image.modified, 0);
}

TEST_F(ParametersPageTest, DeleteRemovesThePhaseOfTheCurrentColumn) {
  // Phase 3 gets 29.00 V so its move into column 2 can be seen after the delete.
  image.page[PageOffset::phaseMaxVoltage + 2] = 190;
  page->RefreshPage();
  ClickCell(2, 2);
  page->DeleteChargingPhase();
  ASSERT_EQ(Grid()->columnCount(), 3);
  EXPECT_EQ(image.phaseCount, 2);
  EXPECT_EQ(Cell(2, 1), "29.00");

  ClickCell(2, 4);
  page->DeleteChargingPhase();  // the last column: only the last phase goes
  ASSERT_EQ(Grid()->columnCount(), 2);
  // Deleting the last column moves the cursor to the column that is left, keeping the row.
  EXPECT_EQ(Cursor(), std::make_pair(1, 4));
  EXPECT_EQ(Cell(1, 4), " 8:00");
  // The deleted phase 2's time limit bytes remain in the page as they were.
  EXPECT_EQ(image.U16(PhaseOffset(1, PhaseByte::timeLimit)), 0x3840u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ParametersPageTest, PowerAboveTheLimitIsCorrectedAndReportedBeyondTolerance) {
  const struct {
    const char* voltage;
    const char* current;
    const char* corrected;
    bool reported;
  } cases[] = {
      {"29.5", "17", "16.90", false},  // 501.5 W: 0.3 % over
      {"30.9", "17", "16.20", true},   // 525.3 W: 5 % over
      {"28", "17", "17.00", false},    // 476 W
  };
  for (const auto& c : cases) {
    Open(ValidImage(1, 3));
    // Messages from the previous case, or from Open, are cleared so the count below covers only
    // this case.
    ui.messages.clear();
    ClickCell(1, 1);
    Type(c.voltage);
    Press(Qt::Key_Return);
    ClickCell(1, 3);
    Type(c.current);
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 3), c.corrected) << c.voltage;
    ASSERT_EQ(ui.messages.size(), c.reported ? 1u : 0u) << c.voltage;
    if (c.reported) {
      EXPECT_EQ(ui.messages[0].title, "ERROR");
      EXPECT_NE(ui.messages[0].text.find("Error in the charging phase nr. 1."), std::string::npos);
    }
  }
}

TEST_F(ParametersPageTest, AnyExcessReachedWithPlusIsReported) {
  ClickCell(1, 1);
  Type("29.4");
  Press(Qt::Key_Return);
  ClickCell(1, 3);
  Type("17");
  Press(Qt::Key_Return);
  ASSERT_TRUE(ui.messages.empty());  // 499.8 W
  ClickCell(1, 1);
  Type("+");  // 29.5 V: 0.3 % over
  // Through "+" even a 0.3 % excess is reported, unlike a typed one of the same size.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "ERROR");
  // The current is still corrected, as for typed values.
  EXPECT_EQ(Cell(1, 3), "16.90");
}

TEST_F(ParametersPageTest, TheKeysOfTheClosedChargerTypeListOpenItAndChangeNothing) {
  auto* box = Find<QComboBox>("chargerType");
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown}) {
    FocusOn("chargerType");
    Press(key);
    // Each of these keys opens the pop-up of the closed list without changing the chosen type.
    EXPECT_TRUE(box->view()->isVisible()) << key;
    EXPECT_EQ(box->currentIndex(), 1) << key;
    box->hidePopup();
  }
  EXPECT_EQ(image.ChargerTypeIndex(), 1);
  EXPECT_EQ(image.modified, 0);
  EXPECT_TRUE(ui.messages.empty());
  // In the open list the arrows only move the highlight; Enter takes the type.
  FocusOn("chargerType");
  Press(Qt::Key_Down);
  QTest::keyClick(box->view(), Qt::Key_Down);
  EXPECT_EQ(image.ChargerTypeIndex(), 1);
  // Only Return in the open list takes the highlighted type, here the one after the current.
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_EQ(image.ChargerTypeIndex(), 2);
}

TEST_F(ParametersPageTest, AChargerTypeChangeReclampsAndSaysSoOnce) {
  auto* box = Find<QComboBox>("chargerType");
  Choose("chargerType", box->itemText(2));  // type 2: the set is within its limits
  EXPECT_EQ(image.ChargerTypeIndex(), 2);
  EXPECT_TRUE(ui.messages.empty());

  // This type allows far less power, so all three phases' currents are lowered in one go.
  Choose("chargerType", box->itemText(0));  // the placeholder type: 30 W at most
  EXPECT_EQ(image.ChargerTypeIndex(), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  // The message title is empty, and one line lists each corrected value with its old and new text.
  EXPECT_EQ(ui.messages[0], (TMessage{"", std::string(kLimitedMessage) +
                                              "\n\n"
                                              "Phase 1 Max. charg. current [A]: 4.00 -> 1.00\n"
                                              "Phase 2 Max. charg. current [A]: 4.00 -> 1.00\n"
                                              "Phase 3 Max. charg. current [A]: 4.00 -> 1.00"}));
  EXPECT_EQ(Cell(1, 3), "1.00");  // 28 V × 1.0 A is under 30 W
  // 1.00 A is stored as 10.
  EXPECT_EQ(image.page[PageOffset::phaseMaxCurrent], 10);
  EXPECT_EQ(Find<QComboBox>("chargerType")->currentIndex(), 0);
  EXPECT_EQ(image.modified, 1);
}

TEST_F(ParametersPageTest, EveryEditIsSignalled) {
  QSignalSpy edited(page.get(), &TParametersPage::Edited);
  // The window's caption, as it follows the signal.
  QWidget window;
  window.setWindowTitle("BATLINK-[Sample.T61]");
  // The caption gains " *" while the image is modified, so the test sees whether Edited came after
  // the change.
  QObject::connect(page.get(), &TParametersPage::Edited, &window, [&] {
    window.setWindowTitle(QString("BATLINK-[Sample.T61]") + (image.modified ? " *" : ""));
  });
  Enter("dropCompensation", "1.2");
  EXPECT_EQ(image.page[PageOffset::dropCompensation], 120);
  EXPECT_EQ(Find<QLineEdit>("dropCompensation")->text(), "1.20");
  EXPECT_GE(edited.count(), 1);
  EXPECT_EQ(window.windowTitle(), "BATLINK-[Sample.T61] *");
}

TEST_F(ParametersPageTest, GeneralControlsStepWithPlusAndMinus) {
  Enter("battTempMax", "31");
  FocusOn("battTempMax");
  Type("-");
  // 31 is the lowest allowed value, so "-" keeps it; the value is shown right-aligned in four
  // characters.
  EXPECT_EQ(Find<QLineEdit>("battTempMax")->text(), "  31");  // stays at its lowest
  Type("+");
  // The step is 2 degrees here.
  EXPECT_EQ(Find<QLineEdit>("battTempMax")->text(), "  33");
  EXPECT_EQ(image.modified, 1);

  // In the lower temperature "-" is the sign of a temperature below zero.
  FocusOn("battTempMin");
  QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
  Type("-");
  // Here the "-" after Ctrl+A starts the typed text instead of stepping the value.
  EXPECT_EQ(Find<QLineEdit>("battTempMin")->text(), "-");
  Type("20");
  Press(Qt::Key_Return);
  // The typed "-20" is shown after commit as " -21".
  EXPECT_EQ(Find<QLineEdit>("battTempMin")->text(), " -21");

  Enter("batteryType", "40");
  // A typed battery type of 40 is shown as 16.
  EXPECT_EQ(Find<QComboBox>("batteryType")->currentText(), "16");
}

TEST_F(ParametersPageTest, UpdateParametersCommitsWhatIsTyped) {
  ClickCell(2, 1);
  Type("27.5");
  // setText sends no keys and moves no focus, so these values and the typed cell are committed
  // only by UpdateParameters.
  Find<QLineEdit>("maxVoltage")->setText("28.5");
  Find<QLineEdit>("dischargeFrom")->setText("21");
  page->UpdateParameters();
  EXPECT_EQ(image.page[PageOffset::maxVoltage], 185);
  EXPECT_EQ(image.page[PageOffset::dischargeFrom], 110);
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 175);
  EXPECT_EQ(Find<QLineEdit>("maxVoltage")->text(), "28.50");
  EXPECT_EQ(Find<QLineEdit>("dischargeFrom")->text(), "21.00");
  EXPECT_EQ(image.modified, 1);
}

TEST_F(ParametersPageTest, ThePhaseCountStepsWithinOneToFive) {
  FocusOn("phases");
  Type("+");
  // "+" steps the phase count from 3 to 4 and the grid gains a column at once.
  EXPECT_EQ(image.phaseCount, 4);
  EXPECT_EQ(Grid()->columnCount(), 5);
  EXPECT_EQ(image.modified, 1);

  Open(ValidImage(1, 5));
  FocusOn("phases");
  Type("+");
  EXPECT_EQ(image.phaseCount, 5);
  EXPECT_EQ(Find<QComboBox>("phases")->currentText(), "5");
  // At five phases "+" changes nothing and the image stays unmodified.
  EXPECT_EQ(image.modified, 0);

  Choose("phases", "2");
  EXPECT_EQ(image.phaseCount, 2);
  EXPECT_EQ(Grid()->columnCount(), 3);
  EXPECT_EQ(image.modified, 1);
}

TEST_F(ParametersPageTest, ATypedPhaseCountIsTakenOrRefused) {
  Enter("phases", "9");
  // A typed count above the range is clamped to 5 without a message.
  EXPECT_EQ(image.phaseCount, 5);
  EXPECT_EQ(Grid()->columnCount(), 6);
  EXPECT_EQ(image.modified, 1);
  EXPECT_TRUE(ui.messages.empty());

  Enter("phases", "x");
  EXPECT_EQ(image.phaseCount, 5);
  ASSERT_EQ(ui.messages.size(), 1u);
  // Unreadable text is refused with a message and the count stays at 5.
  EXPECT_EQ(ui.messages[0], (TMessage{"", "'x' is not a valid integer value"}));
  EXPECT_EQ(Find<QComboBox>("phases")->currentText(), "5");

  FocusOn("phases");
  QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
  Type("0");
  FocusOn("restartDays");  // leaving takes the count too
  // A typed 0 is raised to 1 when the focus leaves the list.
  EXPECT_EQ(image.phaseCount, 1);
  EXPECT_EQ(Grid()->columnCount(), 2);
}

TEST_F(ParametersPageTest, TheRestrictedPageIsDisabledAndSaysWhatUnlocksIt) {
  auto* hint = Find<QLabel>("readOnlyHint");
  ASSERT_NE(hint, nullptr);
  page->SetReadOnlyHint("The PIN unlocks editing.");
  page->SetReadOnly(true);
  for (const char* part : {"chargerParameters", "phaseGrid"})
    EXPECT_FALSE(Find(part)->isEnabled()) << part;
  EXPECT_TRUE(hint->isVisible());
  // The hint stays enabled while the rest is disabled.
  EXPECT_TRUE(hint->isEnabled());  // readable, not greyed
  EXPECT_EQ(hint->text(), "The PIN unlocks editing.");
  // The hint sits above the group box.
  EXPECT_LT(hint->geometry().bottom(), Find("chargerParameters")->geometry().top());
  page->SetReadOnly(false);
  page->SetChargerTypeEnabled(false);
  for (const char* part : {"chargerParameters", "phaseGrid"})
    EXPECT_TRUE(Find(part)->isEnabled()) << part;
  EXPECT_FALSE(hint->isVisible());
  // SetChargerTypeEnabled acts only on the charger type list; the rest stays enabled.
  EXPECT_FALSE(Find("chargerType")->isEnabled());
}

TEST_F(ParametersPageTest, TabGoesThroughTheGroupColumnByColumnThenToTheGrid) {
  FocusOn("phases");
  QStringList order{Focus()->objectName()};
  // Twelve Tabs from the phase count reach the grid, past each general control once.
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(Focus(), Qt::Key_Tab);
    order << Focus()->objectName();
  }
  EXPECT_EQ(order, QStringList({"phases", "restartDays", "restartVoltage", "minStartVoltage",
                                "dropCompensation", "batteryType", "maxVoltage", "dischargeFrom",
                                "tempCompensation", "battTempMin", "battTempMax", "chargerType",
                                "phaseGrid"}));
  // Moving the focus through the controls counts as no edit.
  EXPECT_EQ(image.modified, 0);
}

TEST_F(ParametersPageTest, EveryFieldSaysItsRangeAndFollowsTheChargerType) {
  EXPECT_EQ(Find("maxVoltage")->toolTip(), "15.00 to 33.50 V, step 0.10 V");
  EXPECT_EQ(Find("phases")->toolTip(), "1 to 5, step 1");
  // Cell (1, 1) is phase 1's voltage, and its range differs from the general maximum voltage's.
  EXPECT_EQ(Grid()->item(1, 1)->toolTip(), "20.00 to 33.00 V, step 0.10 V");
  for (const char* name : {"phases", "restartDays", "restartVoltage", "minStartVoltage",
                           "dropCompensation", "batteryType", "tempCompensation", "maxVoltage",
                           "battTempMin", "battTempMax", "dischargeFrom", "chargerType"})
    EXPECT_FALSE(Find(name)->toolTip().isEmpty()) << name;
  for (int column = 1; column <= 3; ++column)
    for (int row = 1; row <= 7; ++row)
      EXPECT_FALSE(Grid()->item(row, column)->toolTip().isEmpty()) << column << "," << row;
  // The helper cells say what they choose from and how to open their helper.
  EXPECT_TRUE(Grid()->item(5, 2)->toolTip().startsWith("no switch, Ub >= Umax"));
  EXPECT_TRUE(Grid()->item(5, 2)->toolTip().contains("F4"));

  Choose("chargerType", "12= TC-111 60V 6.5A");
  // Choosing another charger type updates the ranges and steps of the tooltips.
  EXPECT_EQ(Grid()->item(1, 1)->toolTip(), "40.00 to 73.75 V, step 0.25 V");
  EXPECT_EQ(Find("maxVoltage")->toolTip(), "37.50 to 74.50 V, step 0.25 V");
}

TEST_F(ParametersPageTest, AValueNotTakenAsTypedIsReportedOnTheStatusLine) {
  QSignalSpy said(page.get(), &TParametersPage::StatusMessage);
  // The text of the latest StatusMessage, or an empty string if none was sent.
  auto last = [&] { return said.isEmpty() ? QString() : said.last().at(0).toString(); };
  ClickCell(1, 1);
  Type("40");
  Press(Qt::Key_Return);
  // Each status line names the field, the typed text, why it was not taken, and the value kept.
  EXPECT_EQ(last(), "Phase 1 Max. charg. voltage [V]: 40 is above the limit; kept 33.00");
  ClickCell(2, 3);
  Type("9.99");
  ClickCell(2, 4);  // leaving the cell takes the value as well
  // 9.99 lies between steps and is kept as 10.00.
  EXPECT_EQ(last(), "Phase 2 Max. charg. current [A]: 9.99 is between steps; kept 10.00");
  Enter("restartDays", "2.5");
  EXPECT_EQ(last(), "Aut. restart charging [days]: 2.5 is no whole number; kept 0");
  Enter("phases", "9");
  EXPECT_EQ(last(), "Charging Phases: 9 is above the limit; kept 5");

  // Moving around and values taken as typed say nothing.
  const auto before = said.count();
  Enter("maxVoltage", "30");
  ClickCell(1, 1);
  ClickCell(1, 2);
  FocusOn("restartVoltage");
  FocusOn("minStartVoltage");
  EXPECT_EQ(said.count(), before);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ParametersPageTest, TheCellHelpersWorkFromTheKeyboard) {
  // The switch condition list: Escape hands the focus back, Enter brings the
  // list up and opens it, Enter in its list takes an entry.
  auto* list = Find<QComboBox>("switchList");
  ClickCell(2, 4);
  // Down from the row above reaches the switch cell, and its list takes the focus.
  Press(Qt::Key_Down);
  ASSERT_EQ(Focus(), list);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Focus(), Grid());
  EXPECT_FALSE(Find("switchPanel")->isVisible());
  Press(Qt::Key_Return);
  ASSERT_TRUE(list->view()->isVisible());
  // Return in the grid on a switch cell opens the list's pop-up with the focus in it.
  EXPECT_EQ(Focus(), list->view());
  list->view()->setCurrentIndex(list->model()->index(list->findText("no switch"), 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  EXPECT_EQ(Byte(2, PhaseByte::switchCondition), 8);
  EXPECT_EQ(Focus(), Grid());
  // After the choice the cursor stays on the switch cell.
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));

  // The condition panel: F4 takes the focus into it, Escape leaves it as it was,
  // Enter opens it again, and Enter in it stores what it shows.
  ClickCell(3, 6);
  ASSERT_TRUE(Find("conditionPanel")->isVisible());
  // The condition panel is shown, but the focus stays in the grid until F4.
  EXPECT_EQ(Focus(), Grid());
  Press(Qt::Key_F4);
  EXPECT_TRUE(Find("conditionPanel")->isAncestorOf(Focus()));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Find("conditionPanel")->isVisible());
  EXPECT_EQ(Focus(), Grid());
  // Escape stored nothing; phase 3's condition is still 0.
  EXPECT_EQ(Byte(3, PhaseByte::condition), 0);
  Press(Qt::Key_Return);
  // Return opens the panel with the focus on the radio button of the mode now stored.
  ASSERT_EQ(Focus(), Find("conditionOff"));  // at the mode in force: "Off"
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  // Two Downs move through the radio group and check the runs button.
  EXPECT_TRUE(Find<QRadioButton>("conditionRuns")->isChecked());
  Press(Qt::Key_Return);
  // Return stores the runs mode with its first count, 1.
  EXPECT_EQ(Byte(3, PhaseByte::condition), 1);
  EXPECT_EQ(Focus(), Grid());

  // The options panel, opened with Alt+Down.
  ClickCell(3, 7);
  const std::uint8_t flags = Byte(3, PhaseByte::flags);
  QTest::keyClick(Focus(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Find("optionsPanel")->isAncestorOf(Focus()));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Find("optionsPanel")->isVisible());
  EXPECT_EQ(Focus(), Grid());
  Press(Qt::Key_Return);
  ASSERT_TRUE(Find("optionsPanel")->isAncestorOf(Focus()));
  // The focus opens on the LED mode now stored.
  EXPECT_EQ(static_cast<QAbstractButton*>(Focus())->text(), "On");  // the LED mode in force
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  constexpr std::uint8_t kOptions = PhaseFlag::measureAh | PhaseFlag::fanControl |
                                    PhaseFlag::tempCompensation | PhaseFlag::loadTimeLimit;
  EXPECT_EQ(Byte(3, PhaseByte::flags) & PhaseFlag::ledMask, 2);  // blink slow
  // Only the LED bits change; the other option bits keep their values from before.
  EXPECT_EQ(Byte(3, PhaseByte::flags) & kOptions, flags & kOptions);
  EXPECT_EQ(Focus(), Grid());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ParametersPageTest, APageGoingAwayCommitsNothing) {
  ClickCell(2, 1);
  Type("30");
  page.reset();
  // Destroying the page while a cell is typed stores nothing; the byte keeps 180, its 28.00.
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 180);

  Open(ValidImage(1, 3));
  FocusOn("restartVoltage");
  QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
  Type("20");
  page.reset();
  EXPECT_EQ(image.page[PageOffset::restartVoltage], 150);
  // The same holds for a general control with typed text.
  EXPECT_EQ(image.modified, 0);

  // Taken out of a window that stays, with a cell being typed.
  QWidget window;
  auto* inner = new TParametersPage(*fields, ui, &window);
  window.resize(880, 420);
  inner->resize(880, 420);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  inner->RefreshPage();
  auto* grid = inner->findChild<QTableWidget*>("phaseGrid");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(1, 2)).center());
  Type("30");
  // The page is deleted on its own while its parent window stays open, and the typed cell is still
  // not stored.
  delete inner;
  EXPECT_EQ(image.page[PageOffset::phaseMaxVoltage + 1], 180);
}

TEST_F(ParametersPageTest, EverythingFitsOnThePageOfTheWindow) {
  // Five phases give the widest grid, which must still fit in 880 × 420.
  Open(ValidImage(1, 5));
  page->resize(880, 420);
  // Events are processed so the layout has placed every widget before measuring.
  QApplication::processEvents();
  const QRect area = page->rect();
  EXPECT_TRUE(area.contains(Find("chargerParameters")->geometry()));
  EXPECT_TRUE(area.contains(Grid()->geometry()));
  EXPECT_FALSE(Find("chargerParameters")->geometry().intersects(Grid()->geometry()));
  // Every phase column in view, without scrolling.
  EXPECT_LE(Grid()->columnViewportPosition(5) + Grid()->columnWidth(5),
            Grid()->viewport()->width());
  const auto controls =
      Find("chargerParameters")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* a : controls) {
    EXPECT_TRUE(Find("chargerParameters")->contentsRect().contains(a->geometry()))
        << a->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(a)) {
      // Every label must be at least as wide as its text needs.
      EXPECT_GE(label->width(), label->sizeHint().width()) << a->objectName().toStdString();
    }
    for (QWidget* b : controls) {
      if (a == b) continue;
      // No two direct children of the group box overlap.
      EXPECT_FALSE(a->geometry().intersects(b->geometry()))
          << a->objectName().toStdString() << " " << b->objectName().toStdString();
    }
  }
}

}  // namespace
