/*
 * Checks HistoryFileProblem with one path per case. An existing file that starts with the SQLite
 * header, an empty file, and a file not yet made in an existing folder give no problem. A file
 * without that header, a folder, a missing folder and anything under /proc each give their own
 * text, and the check must create no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session/HistoryPlace.h"
#include "support/TempDir.h"

namespace {

TEST(HistoryPlaceTest, AChosenHistoryFileIsCheckedBeforeItIsTaken) {
  TTempDir dir;
  // The length 34 is passed so the string keeps its embedded NUL: 16 header bytes, that NUL
  // included, and 18 more.
  std::ofstream(dir.File("history.sqlite"), std::ios::binary)
      << std::string("SQLite format 3\0rest of a database", 34);
  std::ofstream(dir.File("empty.sqlite"));
  std::ofstream(dir.File("notes.txt")) << "some notes";
  std::filesystem::create_directories(dir.File("folder.sqlite"));
  const struct {
    std::string path;
    std::optional<std::string> problem;
  } cases[] = {
      {dir.File("history.sqlite"), std::nullopt},
      {dir.File("empty.sqlite"), std::nullopt},
      {dir.File("new.sqlite"), std::nullopt},
      {dir.File("notes.txt"), "it is no history file"},
      {dir.File("folder.sqlite"), "it is a folder"},
      {dir.File("gone/new.sqlite"), "the folder " + dir.File("gone") + " does not exist"},
      // The kernel's folders take no new file, whoever asks; nothing there is read.
      {"/proc/kmsg", "no file can be made in the folder /proc"},
      {"/proc/history.sqlite", "no file can be made in the folder /proc"},
  };
  // After the loop the folder must hold only the four entries made above, so new.sqlite must not
  // have been created by the check.
  for (const auto& c : cases) EXPECT_EQ(HistoryFileProblem(c.path), c.problem) << c.path;
  // The check leaves nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);
}

}  // namespace
