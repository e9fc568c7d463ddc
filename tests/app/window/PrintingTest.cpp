#include <gtest/gtest.h>

#include <QLocale>

#include "app/window/Printing.h"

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

}  // namespace
