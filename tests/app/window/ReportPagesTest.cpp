/*
 * Tests the report pages, the copy actions, printing and the charts of the main window, opened on
 * Sample.T61 without a charger unless a test gives a port. SetUp redirects the user settings into
 * the temporary folder and writes a configuration there. Open builds and shows the window, Find
 * looks up named children, and PrintTo sends the next print to a PDF. CountersInTheWindow adds a
 * virtual charger whose saved page shows what the clear and erase actions sent.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "DialogsTestModal.h"
#include "app/window/MainWindow.h"
#include "charts/AhChart.h"
#include "charts/ProgramChart.h"
#include "files/ParameterFile.h"
#include "sim/SimProcess.h"
#include "support/CommandOutput.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

// Declared in Qt's namespace so that argument-dependent lookup finds it, and GoogleTest prints
// QString values as quoted text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class ReportPagesTest : public ::testing::Test {
 protected:
  TTempDir dir;
  TScriptedUi ui;
  std::unique_ptr<TMainWindow> window;

  // Settings go to a folder inside the temporary directory, so no test reads or changes the real
  // user settings.
  void SetUp() override {
    fs::create_directories(dir.File("settings"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    TConfigValues values{1, 31, "189", "TAV service", "Road 1", "+1 555"};
    ASSERT_EQ(WriteConfiguration(dir.File("BATLINK.CFG"), values, "1", kMinimalPinCost),
              std::nullopt);
  }
  // The set is marked unmodified before the close, so the close meets an unmodified set.
  void TearDown() override {
    if (window) {
      window->Session().image.modified = 0;
      window->close();
    }
  }

  void Open(const std::string& port = "",
            const std::string& file = std::string(BATLINK_BIN_DIR) + "/Sample.T61") {
    // The scripted ui is handed in, so messages and questions land in `ui` and not in real
    // dialogs.
    window = std::make_unique<TMainWindow>(TStartOptions{dir.Path().string(), port, file}, &ui);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <class T = QWidget>
  T* Find(const char* name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QTabWidget* Pages() { return Find<QTabWidget>("pages"); }
  void ShowPage(const char* name) { Pages()->setCurrentWidget(Find(name)); }
  QString Report(const char* box) { return Find<QPlainTextEdit>(box)->toPlainText(); }
  void PrintTo(const std::string& pdf) {
    // Replaces the printer dialog: the printer is pointed at a PDF file and `true` accepts it, so
    // the print runs without a person.
    window->choosePrinter = [pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      return true;
    };
    Find<QAction>("printButton")->trigger();
  }
};

// Sample.T61 holds charger data, so the Ah and status tabs (1 and 2) are shown. A set whose
// version field is changed to 255 and then opened hides both tabs.
TEST_F(ReportPagesTest, PagesAreShownForDataFromACharger) {
  Open();
  EXPECT_TRUE(Pages()->isTabVisible(1));
  EXPECT_TRUE(Pages()->isTabVisible(2));
  ShowPage("statusPage");
  EXPECT_TRUE(Report("statusReportText")
                  .startsWith("CHARGER TIME AND ERROR COUNTERS\n\nCharger serial number: 4660"));
  EXPECT_TRUE(
      Report("statusReportText").contains("Number of completed first phases: 14"));  // factory user

  // A set edited after it came from a charger has no report pages.
  TParameters edited;
  ASSERT_EQ(LoadFile(edited, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  edited.versionHundredths = 255;
  SaveFile(edited, dir.File("edited.T61"));
  ASSERT_TRUE(window->Session().Files().LoadParameters(dir.File("edited.T61")));
  window->RefreshLocking();
  EXPECT_FALSE(Pages()->isTabVisible(1));
  EXPECT_FALSE(Pages()->isTabVisible(2));
}

// Each text is set without a Return and the report is read at once. Worked numbers: ring 1 holds
// 140.53 Ah, and 140.53/80 is 175.7 %, while 140.53/150 is 93.7 %. After "0" there are no
// percentages and no hint, and the following "-5" then keeps 0 Ah.
TEST_F(ReportPagesTest, TheCapacityDecidesOnThePercentages) {
  Open();
  ShowPage("ahPage");
  auto* hint = Find<QLabel>("capacityHint");
  ASSERT_NE(hint, nullptr);
  // A text that is no capacity leaves the last good one in force, and says so.
  const struct {
    const char* text;
    const char* ringLine;  // ring 1 of the report, or none: no percentages
    const char* hint;      // or none
  } cases[] = {
      {"80 Ah", "\n 1: 140.53 Ah\t175.7%\n", nullptr},
      {"abc", "\n 1: 140.53 Ah\t175.7%\n", "abc is no capacity; kept 80 Ah"},
      {"-150", "\n 1: 140.53 Ah\t175.7%\n", "-150 is no capacity; kept 80 Ah"},
      {"", "\n 1: 140.53 Ah\t175.7%\n", "No capacity given; kept 80 Ah"},
      {"0", nullptr, nullptr},
      {"-5", nullptr, "-5 is no capacity; kept 0 Ah"},
      {"150", "\n 1: 140.53 Ah\t 93.7%\n", nullptr},
  };
  for (const auto& c : cases) {
    Find<QLineEdit>("nominalCapacity")->setText(c.text);
    if (c.ringLine) {
      EXPECT_TRUE(Report("ahReportText").contains(c.ringLine)) << c.text;
    } else {
      EXPECT_FALSE(Report("ahReportText").contains('%')) << c.text;
    }
    EXPECT_EQ(hint->isVisible(), c.hint != nullptr) << c.text;
    if (c.hint) {
      EXPECT_EQ(hint->text(), c.hint);
    }
  }
  // What is saved is the last good capacity too.
  Find<QLineEdit>("nominalCapacity")->setText("-3");
  window->Session().image.modified = 0;
  window->close();
  // The window is destroyed before the settings are opened, so its close has written them.
  window.reset();
  EXPECT_EQ(OpenUserSettings()->value("DATA_NOMINAL_AH").toString(), "150");
}

// While typing, the refused text stays as typed. Return replaces it with the kept 80 and shows the
// hint.
TEST_F(ReportPagesTest, ARefusedCapacityGivesWayToTheKeptOneWhenTheTypingIsOver) {
  Open();
  ShowPage("ahPage");
  auto* field = Find<QLineEdit>("nominalCapacity");
  field->setFocus();
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, "-50");
  EXPECT_EQ(field->text(), "-50");  // while it is typed, it stays as typed
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(field->text(), "80");
  EXPECT_EQ(Find<QLabel>("capacityHint")->text(), "-50 is no capacity; kept 80 Ah");
  EXPECT_TRUE(Find<QLabel>("capacityHint")->isVisible());
}

// Copy All on the Parameters page leaves the clipboard alone. Copy Selection with nothing selected
// sets it to an empty text. Copy takes the whole report.
TEST_F(ReportPagesTest, CopyAndCopyAll) {
  Open();
  QApplication::clipboard()->setText("before");
  Find<QAction>("copyAllItem")->trigger();  // on the Parameters page: nothing
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  ShowPage("statusPage");
  Find<QAction>("copySelectionItem")->trigger();  // nothing selected
  EXPECT_EQ(QApplication::clipboard()->text(), "");
  Find<QAction>("copyItem")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), Report("statusReportText"));
}

TEST_F(ReportPagesTest, CopyPutsPlainLinesOnTheClipboard) {
  Open();
  ShowPage("statusPage");
  auto* box = Find<QPlainTextEdit>("statusReportText");
  QTextCursor selection(box->document());
  // Selects from the start down three lines, so the copy must be the report's text up to the
  // selection end, with three newlines.
  selection.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
  box->setTextCursor(selection);
  Find<QAction>("copySelectionItem")->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied, Report("statusReportText").left(selection.selectionEnd()));
  EXPECT_EQ(copied.count('\n'), 3);
  // Lines are plain newlines, not the paragraph separators a QTextCursor selection uses, and only
  // the plain text format is offered.
  EXPECT_FALSE(copied.contains(QChar::ParagraphSeparator));
  EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
}

TEST_F(ReportPagesTest, PrintsAReportAsTextUnderItsHeader) {
  // Needs the pdftotext tool to read the PDF back, and the test is skipped without it.
  if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "no pdftotext";
  Open();
  ShowPage("statusPage");
  PrintTo(dir.File("status.pdf"));
  const std::string text = CommandOutput("pdftotext -layout '" + dir.File("status.pdf") + "' -");
  const auto header = text.find(std::string(BATLINK_BIN_DIR) + "/Sample.T61");
  ASSERT_NE(header, std::string::npos) << text;
  const auto title = text.find("CHARGER TIME AND ERROR COUNTERS");
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(header, title);
  // Date and time of the header, apart: "13 Dec 2026 03:20:29".
  const std::string headerLine = text.substr(header, text.find('\n', header) - header);
  // At least one space between the year's last digit and the time shows that date and time were
  // not printed together.
  EXPECT_TRUE(std::regex_search(headerLine, std::regex("[0-9] +[0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << headerLine;
  EXPECT_NE(text.find("Charger serial number: 4660"), std::string::npos);
  EXPECT_NE(text.find("\"Charging time-out\""), std::string::npos);
}

// The parameter printout holds the page's tables as text, followed by the program chart. pdfimages
// must list no image, so the page is not printed as a picture.
TEST_F(ReportPagesTest, PrintsTheParameterPageAsItsTablesAndTheProgramChart) {
  if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "no pdftotext";
  Open();
  PrintTo(dir.File("parameters.pdf"));
  const std::string text =
      CommandOutput("pdftotext -layout '" + dir.File("parameters.pdf") + "' -");
  EXPECT_NE(text.find("File: " + std::string(BATLINK_BIN_DIR) + "/Sample.T61"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Date of report: "), std::string::npos);
  // The texts of the page, drawn as text, the chart under them.
  const auto table = text.find("Max. charg. voltage [V]");
  ASSERT_NE(table, std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Switch phases at +Time or Ub>=Umax +Time or "
                                                 "Ib<Imin +no switch")))
      << text;
  EXPECT_NE(text.find("2= TC-101 24V 17A"), std::string::npos);
  const auto chart = text.find("Charging program, TC-101 24V 17A");
  ASSERT_NE(chart, std::string::npos) << text;
  EXPECT_LT(table, chart);
  // Not a picture of the window.
  const std::string images = CommandOutput("pdfimages -list '" + dir.File("parameters.pdf") + "'");
  EXPECT_EQ(images.find("image"), std::string::npos) << images;
}

TEST_F(ReportPagesTest, PrintsTheAhReportWithItsChart) {
  if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "no pdftotext";
  Open();
  ShowPage("ahPage");
  Find<QLineEdit>("nominalCapacity")->setText("150");
  // 150 Ah is set before the print, so the chart's capacity line is named with it.
  PrintTo(dir.File("ah.pdf"));
  const std::string text = CommandOutput("pdftotext -layout '" + dir.File("ah.pdf") + "' -");
  const auto report = text.find("1: 140.53 Ah");
  const auto chart = text.find("Ah counters for the last 32 chargings, TC-101 24V 17A");
  ASSERT_NE(report, std::string::npos) << text;
  ASSERT_NE(chart, std::string::npos) << text;
  EXPECT_LT(report, chart);
  EXPECT_NE(text.find("Nominal capacity 150 Ah"), std::string::npos);
}

// On each page, the Notice names the PDF written. The preview is caught as it opens, its page
// count is read, and it is rejected so the test goes on.
TEST_F(ReportPagesTest, APrintSaysWhereItWentAndThePreviewShowsThePages) {
  Open();
  for (const char* page : {"parametersPage", "ahPage", "statusPage"}) {
    ShowPage(page);
    PrintTo(dir.File("printed.pdf"));
    EXPECT_TRUE(Find<QLabel>("Notice")->text().startsWith(
        QString::fromStdString("Printed to " + dir.File("printed.pdf") + " at ")))
        << page;
    int pages = 0;
    WhenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
      pages = preview.findChild<QPrintPreviewWidget*>()->pageCount();
      preview.reject();
    });
    Find<QAction>("printPreviewItem")->trigger();
    EXPECT_GE(pages, 1) << page;
  }
}

// The line of `name` on a chart of the window.
QLineSeries* Line(QWidget* view, const char* name) {
  // Returns the first series named `name`, or nullptr. It assumes `view` is a QChartView and that
  // the named series is a line series.
  for (QAbstractSeries* series : static_cast<QChartView*>(view)->chart()->series())
    if (series->name() == name) return static_cast<QLineSeries*>(series);
  return nullptr;
}

// Typing into the phase grid draws nothing until Return commits the cell. After that, point 0
// shows 27.5 while point 2 keeps phase 2's 28.8.
TEST_F(ReportPagesTest, TheProgramChartFollowsEveryCommittedEdit) {
  Open();
  QWidget* chart = Find("programChart");
  ASSERT_NE(Line(chart, TProgramChart::kMaxVoltageName), nullptr);
  EXPECT_EQ(Line(chart, TProgramChart::kMaxVoltageName)->at(0).y(), 28.8);

  auto* grid = Find<QTableWidget>("phaseGrid");
  grid->setFocus();
  grid->setCurrentCell(1, 1);  // phase 1, max. voltage
  // The focus widget is looked up for each key, so the keys reach whichever widget holds the focus
  // once the cell is being edited.
  for (const char key : std::string("27.5")) QTest::keyClick(QApplication::focusWidget(), key);
  // Typing alone draws nothing anew.
  EXPECT_EQ(Line(chart, TProgramChart::kMaxVoltageName)->at(0).y(), 28.8);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Line(chart, TProgramChart::kMaxVoltageName)->at(0).y(), 27.5);
  EXPECT_EQ(Line(chart, TProgramChart::kMaxVoltageName)->at(2).y(), 28.8);  // phase 2 as it was
}

// With 150 Ah, ring 1's 140.53 Ah is in the first bar set with 0 in the second, and ring 2's
// 223.41 Ah is in the second set. A named line marks the capacity.
TEST_F(ReportPagesTest, TheAhChartShowsTheReportsFiguresAgainstTheCapacity) {
  Open();
  ShowPage("ahPage");
  Find<QLineEdit>("nominalCapacity")->setText("150");
  auto* view = Find<QChartView>("ahChart");
  QStackedBarSeries* bars = nullptr;
  for (QAbstractSeries* series : view->chart()->series())
    if (auto* found = qobject_cast<QStackedBarSeries*>(series)) bars = found;
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 2);
  // 1: 140.53 Ah and 2: 223.41 Ah of the report, under and above 150 Ah.
  EXPECT_NEAR(bars->barSets()[0]->at(0), 140.53, 0.005);
  EXPECT_EQ(bars->barSets()[1]->at(0), 0);
  EXPECT_NEAR(bars->barSets()[1]->at(1), 223.41, 0.005);
  EXPECT_NE(Line(view, "Nominal capacity 150 Ah"), nullptr);

  // Capacity 0 leaves the bars as the chart's only series.
  Find<QLineEdit>("nominalCapacity")->setText("0");
  EXPECT_EQ(view->chart()->series().size(), 1);  // no line without a capacity
}

TEST_F(ReportPagesTest, NothingIsPrintedWithoutAValidSet) {
  // No file is given, so there is no valid set, and Print must stop before it asks for a printer.
  window = std::make_unique<TMainWindow>(TStartOptions{dir.Path().string(), "", std::nullopt}, &ui);
  bool asked = false;
  window->choosePrinter = [&asked](QPrinter&) { return asked = true; };
  Find<QAction>("printButton")->trigger();
  EXPECT_FALSE(asked);
}

// Print, in the menu and on the tool bar, follows what the active page has to print.
TEST_F(ReportPagesTest, PrintIsEnabledOnlyWithSomethingToPrint) {
  window = std::make_unique<TMainWindow>(TStartOptions{dir.Path().string(), "", std::nullopt}, &ui);
  // Checks that the tool bar button, the menu item and the preview item agree, and returns their
  // shared state.
  auto printable = [this] {
    const bool menu = Find<QAction>("printButton")->isEnabled();
    EXPECT_EQ(Find<QAction>("printItem")->isEnabled(), menu);
    EXPECT_EQ(Find<QAction>("printPreviewItem")->isEnabled(), menu);
    return menu;
  };
  EXPECT_FALSE(printable());  // no set
  TSession& s = window->Session();
  ASSERT_TRUE(s.Files().LoadParameters(std::string(BATLINK_BIN_DIR) + "/Sample.T61"));
  EXPECT_TRUE(printable());
  ShowPage("statusPage");
  EXPECT_TRUE(printable());
  // Clearing the shown report leaves the status page with nothing to print.
  Find<QPlainTextEdit>("statusReportText")->clear();  // no report shown
  EXPECT_FALSE(printable());
  ShowPage("ahPage");
  EXPECT_TRUE(printable());
  ShowPage("parametersPage");
  EXPECT_TRUE(printable());

  WriteBytes(dir.File("broken.T61"), {1, 2, 3});
  // A failed open leaves no valid set, so printing is disabled again.
  EXPECT_FALSE(s.Files().LoadParameters(dir.File("broken.T61")));
  EXPECT_FALSE(printable());
  // New.T61 is copied beside the configuration before New is called.
  fs::copy_file(std::string(BATLINK_BIN_DIR) + "/New.T61", dir.File("New.T61"));
  s.Files().New();
  EXPECT_TRUE(printable());
}

// The counters cleared from the window in a virtual charger.
class CountersInTheWindow : public ReportPagesTest {
 protected:
  std::unique_ptr<TSimProcess> sim;

  // Starts the simulator on a link path and waits for its "ready" line before the window opens
  // that path. It then waits up to one second for the link to select a charger and reads its set.
  void Connect() {
    sim = std::make_unique<TSimProcess>(
        std::vector<std::string>{"--link", dir.File("charger"), "--save", dir.File("charger.bin")},
        dir.File("sim.err"));
    ASSERT_EQ(sim->ReadLine(), "ready " + dir.File("charger"));
    Open(dir.File("charger"));
    for (int i = 0; i < 50 && !window->Session().Link().selected; ++i) QTest::qWait(20);
    ASSERT_EQ(window->Session().Link().selected, 1);
    Find<QAction>("readItem")->trigger();
    ASSERT_EQ(window->Session().image.valid, 1);
  }
  // Stops the simulator and then reads the page it saved, so it is called once per simulator.
  std::vector<std::uint8_t> ChargerPage() {
    EXPECT_EQ(sim->Stop(), 0);
    return ReadBytes(dir.File("charger.bin"));
  }
};

TEST_F(CountersInTheWindow, ClearAndErase) {
  Connect();
  const TPage before = window->Session().image.page;
  ShowPage("ahPage");
  // Three yes answers are queued, for clearing the Ah counters, clearing the status counters and
  // erasing.
  ui.yesNo = {true, true, true};
  QTest::mouseClick(Find("ahClearButton"), Qt::LeftButton);
  EXPECT_TRUE(Report("ahReportText").contains("Total Ah:0.00"));
  ShowPage("statusPage");
  QTest::mouseClick(Find("statusClearButton"), Qt::LeftButton);
  Find<QAction>("eraseItem")->trigger();
  EXPECT_TRUE(ui.messages.empty());
  const auto charger = ChargerPage();
  ASSERT_EQ(charger.size(), 256u);
  // Offsets 82 to 240 inclusive must be zero, and every other byte must equal the page read
  // before.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(charger[i], i >= 82 && i <= 240 ? 0 : before[i]) << i;
}

TEST_F(CountersInTheWindow, ALostLine) {
  Connect();
  // The timer is stopped so the monitor cannot notice the lost line before the clear is tried.
  window->findChild<QTimer*>("monitorTimer")->stop();
  sim->Stop();
  ShowPage("ahPage");
  ui.yesNo = {true, true};
  ui.progress.clear();
  const TPage before = window->Session().image.page;
  // Which charger is connected cannot be known: nothing is asked or sent, and
  // the counters shown stay. The charger is then no longer selected, so the
  // erase does nothing.
  QTest::mouseClick(Find("ahClearButton"), Qt::LeftButton);
  Find<QAction>("eraseItem")->trigger();
  // One message, a read error titled Clear Ah Counters. There is no question and no progress for
  // the clear, and the page shown is unchanged.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Clear Ah Counters");
  EXPECT_EQ(ui.messages[0].text.rfind("Read error", 0), 0u);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(std::count(ui.progress.begin(), ui.progress.end(), "show 68 Clear Ah counters"), 0);
  EXPECT_EQ(window->Session().image.page, before);
}

}  // namespace
