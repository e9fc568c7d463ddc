/*
 * Checks that a scratch report file sits alone in a folder only its owner may use, accepts a
 * written counter report, differs from a second live instance, and that its folder disappears once
 * the object is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "reports/CounterReport.h"
#include "reports/ReportFixture.h"
#include "session/ScratchReportFile.h"

namespace fs = std::filesystem;

namespace {

TEST(ScratchReportFile, LivesInAPrivateFolderThatGoesWithIt) {
  std::string folder;
  {
    TScratchReportFile scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path path(scratch.Path());
    folder = path.parent_path().string();
    EXPECT_EQ(path.filename(), "TAV.TXT");
    // Masking with perms::all drops the non-permission bits, so the folder must grant its owner
    // everything and group and others nothing.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(WriteCounterReport(scratch.Path(), ReportImage(), "189", TNumberFormat{}), 0);
    EXPECT_TRUE(fs::exists(path));
    // Two at once never share a file.
    TScratchReportFile other;
    EXPECT_NE(other.Path(), scratch.Path());
  }
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
