#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/AtomicFileFixture.h"
#include "base/AtomicFileTesting.h"
#include "files/FileCommands.h"
#include "files/ParameterFile.h"
#include "support/HostDouble.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"
#include "support/SessionDouble.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Writes the first `bytes` bytes for real, then fails as a full or broken disk
// does: a short count. At `bytes` = size every byte is out and the count is
// still one short, as when the last block cannot be written.
class TFailingWrites {
 public:
  explicit TFailingWrites(std::size_t bytes) {
    SetFileWriterForTesting([bytes](const void* data, std::size_t size, std::FILE* file) {
      const std::size_t written = std::fwrite(data, 1, std::min(bytes, size), file);
      return std::min(written, size - 1);
    });
  }
  ~TFailingWrites() { SetFileWriterForTesting(nullptr); }
  TFailingWrites(const TFailingWrites&) = delete;
  TFailingWrites& operator=(const TFailingWrites&) = delete;
};

TEST(AtomicFile, AWriteFailingAfterAnyByteLeavesTheOldFileAndNoTemporary) {
  TTempDir dir;
  const fs::path target = dir.Path() / "set.T61";
  const auto old = Bytes(kParameterFileSize, 1);
  const auto next = Bytes(kParameterFileSize, 2);
  ASSERT_EQ(WriteFileAtomically(target.string(), old), TWriteResult::written);
  for (std::size_t bytes = 0; bytes <= kParameterFileSize; ++bytes) {
    {
      const TFailingWrites failing(bytes);
      EXPECT_EQ(WriteFileAtomically(target.string(), next), TWriteResult::failed) << bytes;
    }
    EXPECT_EQ(ReadSmallFile(target.string(), 4096), old) << bytes;
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<fs::path>{target}) << bytes;
  }
  // The seam itself changes nothing once reset.
  ASSERT_EQ(WriteFileAtomically(target.string(), next), TWriteResult::written);
  EXPECT_EQ(ReadSmallFile(target.string(), 4096), next);
}

TEST(AtomicFile, AFailedFirstSaveLeavesNoFile) {
  TTempDir dir;
  const fs::path target = dir.Path() / "new.T61";
  const TFailingWrites failing(100);
  EXPECT_EQ(WriteFileAtomically(target.string(), Bytes(kParameterFileSize, 3)),
            TWriteResult::failed);
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// The file commands over a failing disk: "Write error", the old file kept, the
// set still marked as changed.
TEST(AtomicFile, SaveAndSaveAsShowWriteErrorAndKeepTheOldFile) {
  for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{305}, kParameterFileSize}) {
    for (const bool saveAs : {false, true}) {
      TTempDir dir;
      const fs::path target = dir.Path() / "set.T61";
      TParameters image = ValidImage(1, 3);
      ASSERT_EQ(SaveFile(image, target.string()), 0);
      const auto old = ReadSmallFile(target.string(), 4096);
      image.page[PageOffset::restartDays] = 7;
      image.modified = 1;
      image.fileName = target.string();
      TScriptedUi ui;
      ui.files = {target.string()};
      THostDouble host;
      TSessionDouble session;
      TFieldEditor fields(image, TNumberFormat{});
      TFileCommands commands(fields, ui, host, session.Files(), "");

      const TFailingWrites failing(bytes);
      EXPECT_FALSE(saveAs ? commands.SaveAs() : commands.Save()) << bytes;
      EXPECT_EQ(ui.messages.back(), (TMessage{"Save", "Write error"})) << bytes;
      EXPECT_EQ(image.modified, 1);
      EXPECT_EQ(ReadSmallFile(target.string(), 4096), old) << bytes;
      EXPECT_EQ(FilesIn(dir.Path()), std::vector<fs::path>{target}) << bytes;
    }
  }
}

}  // namespace
