/*
 * Checks that WriteCounterReport and WriteAhReport write exactly the text of CounterReportText and
 * AhReportText and return 0, and that they return -1 when the file cannot be created or written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReportFixture.h"
#include "reports/AhReport.h"
#include "reports/CounterReport.h"
#include "support/TempDir.h"

namespace {

const TNumberFormat kPlain;

TEST(ReportFile, WritesExactlyTheReportText) {
  TTempDir dir;
  const TParameters image = ReportImage();
  const std::string file = dir.File("TAV.TXT");
  // A longer file is already in place, so the reads below equal the report only if writing
  // truncates it.
  WriteBytes(file, std::vector<std::uint8_t>(20000, 'x'));  // an older, longer report

  ASSERT_EQ(WriteCounterReport(file, image, "189", kPlain), 0);
  EXPECT_EQ(ReadText(file), CounterReportText(image, "189", kPlain));

  ASSERT_EQ(WriteAhReport(file, image, 80, kPlain), 0);
  EXPECT_EQ(ReadText(file), AhReportText(image, 80, kPlain));
}

TEST(ReportFile, FailureWhenTheFileCannotBeCreated) {
  TTempDir dir;
  const TParameters image = ReportImage();
  // The folder "missing" does not exist, and the last check shows the writers do not create it.
  const std::string file = dir.File("missing/TAV.TXT");
  EXPECT_EQ(WriteCounterReport(file, image, "189", kPlain), -1);
  EXPECT_EQ(WriteAhReport(file, image, 80, kPlain), -1);
  EXPECT_EQ(WriteAhReport(dir.Path().string(), image, 80, kPlain), -1);  // a folder
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST(ReportFile, FailureWhenTheWriteFails) {
  // /dev/full fails every write for lack of space, so a failed write, not only a failed open, must
  // give -1.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no device that is always full";
  const TParameters image = ReportImage();
  EXPECT_EQ(WriteCounterReport("/dev/full", image, "189", kPlain), -1);
  EXPECT_EQ(WriteAhReport("/dev/full", image, 80, kPlain), -1);
}

}  // namespace
