#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QLocale>
#include <QPrinter>

#include "app/window/Printing.h"
#include "charts/AhChart.h"
#include "files/ParameterFile.h"
#include "reports/AhReport.h"
#include "support/TempDir.h"

namespace {

// The header of a report printout: a printed tab stop can land right at the
// end of the date, so date and time need a separator of their own.
TEST(ReportPrintText, TheHeaderKeepsDateAndTimeApart) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  const QString text = ReportPrintText("Sample.T61", "CHARGER\nline 2",
                                       QDateTime(QDate(2026, 12, 13), QTime(3, 20, 29)));
  QLocale::setDefault(before);
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 7) << text.toStdString();
  EXPECT_EQ(lines[0], " ");
  EXPECT_TRUE(lines[2].startsWith("\t Sample.T61\t\t13 Dec 2026 03:20:29"))
      << lines[2].toStdString();
  EXPECT_EQ(lines[5], "\t CHARGER");
  EXPECT_EQ(lines[6], "\t line 2");
}

// The pages of a PDF, counted by their page objects.
int PdfPages(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                          bytes.count("/Type /Page/") + bytes.count("/Type /Page>"));
}

// The Ah report of a whole ring of chargings fits one sheet with its chart, on
// A4 and on Letter, in the report font as the window shows it.
TEST(PrintReport, TheAhReportKeepsItsChartOnItsPage) {
  TParameters image;
  ASSERT_EQ(LoadFile(image, BATLINK_BIN_DIR "/Sample.T61"), TLoadResult::ok);
  const QString text = ReportPrintText(
      "Sample.T61", QString::fromStdString(AhReportText(image, 150, TNumberFormat{})),
      QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (const int points : {10, 12}) {
    font.setPointSize(points);
    for (const auto size : {QPageSize::A4, QPageSize::Letter}) {
      SCOPED_TRACE(QPageSize(size).name().toStdString() + ", " + std::to_string(points) + " pt");
      TTempDir dir;
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setPageSize(QPageSize(size));
      printer.setOutputFileName(QString::fromStdString(dir.File("ah.pdf")));
      TAhChart chart(ChartPlace::paper);
      chart.Show(AhChartData(image, 150));
      PrintReport(printer, text, font, &chart);
      EXPECT_EQ(PdfPages(dir.File("ah.pdf")), 1);
    }
  }
}

}  // namespace
