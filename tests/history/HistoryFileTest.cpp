/*
 * Checks the SQLite file a history store keeps: it runs in write-ahead-log mode and leaves no log
 * after a clean close; WasLeftOpen tells a file left by a killed program from one still in use; a
 * full Check finds damage that opening does not look for and sets the file aside; and paths that
 * are no SQLite database or no regular file are refused and left unchanged. Each test uses a
 * THistoryFixture, whose Report callback gathers every message the store reports, and reads or
 * alters the file behind the store's back with SqlValue, ReadBytes and WriteBytes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "HistoryFixture.h"
#include "files/ParameterFile.h"
#include "history/HistoryFileUse.h"

namespace fs = std::filesystem;

namespace {

TEST(HistoryFile, IsKeptInWalModeAndClosedCleanlyWithoutItsLog) {
  THistoryFixture f;
  {
    THistoryStore store(f.Connection(), f.Report());
    store.Keep(NumberedEntry(1));
    EXPECT_TRUE(fs::exists(f.path + "-wal"));  // while it is open
  }
  EXPECT_FALSE(fs::exists(f.path + "-wal"));
  // The journal mode is kept in the file itself, so it still reads wal after the store has closed.
  EXPECT_EQ(SqlValue(f.path, "PRAGMA journal_mode"), "wal");
  EXPECT_TRUE(f.reported.empty());
}

TEST(HistoryFile, OnlyAFileNoProgramClosedCountsAsLeftOpen) {
  THistoryFixture f;
  // The temporary store closes at the end of the statement.
  THistoryStore(f.Connection()).Keep(NumberedEntry(1));
  EXPECT_FALSE(WasLeftOpen(f.path));  // closed cleanly

  // Another program has it open, as the window has all day, with its log beside it.
  int ready[2];
  // The pipe lets the child tell the parent that its store is open and has kept an entry, before
  // the parent looks at the file.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    THistoryStore store(f.Connection());
    store.Keep(NumberedEntry(2));
    const char done = 1;
    if (write(ready[1], &done, 1) != 1) _exit(1);
    // The child then waits for a signal, keeping the file open.
    pause();
    _exit(0);
  }
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  EXPECT_TRUE(fs::exists(f.path + "-wal"));
  // A log beside the file is not enough for WasLeftOpen while the program holding it is alive.
  EXPECT_FALSE(WasLeftOpen(f.path));

  // Killed with the file open: left open, until the next program has used it.
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(WasLeftOpen(f.path));
  {
    THistoryStore store(f.Connection(), f.Report());
    std::vector<THistoryEntry> entries;
    // The next store lists both entries, the killed child's among them, with nothing reported, and
    // from then on the file counts as closed.
    ASSERT_EQ(store.List(entries), std::nullopt);
    EXPECT_EQ(entries.size(), 2u);
  }
  EXPECT_FALSE(WasLeftOpen(f.path));
  EXPECT_TRUE(f.reported.empty());
}

// Makes the entry stored at `time` disagree with the index of times: damage
// that only a check of the whole file finds.
void UnindexTime(const std::string& path, const std::string& time) {
  // Each copy of the time in the raw bytes is tried; only the one followed within 16 bytes by the
  // text of NumberedEntry's action and user number is taken as the row, and only that first one is
  // changed.
  auto bytes = ReadBytes(path);
  const std::string row = "read1234";
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), time.begin(), time.end())) != bytes.end(); ++at) {
    const auto rest = at + static_cast<long>(time.size());
    if (std::search(rest, rest + 16, row.begin(), row.end()) != rest + 16) {
      at[18] = '9';  // the seconds' last digit, in the row alone
      WriteBytes(path, bytes);
      return;
    }
  }
  FAIL() << "no row of " << time;
}

TEST(HistoryFile, AFullCheckOnRequestFindsWhatOpeningDoesNotLookFor) {
  THistoryFixture f;
  {
    THistoryStore store(f.Connection());
    // Five entries a second apart, so each time text is unique in the file.
    for (int n = 0; n < 5; ++n) {
      THistoryEntry entry = NumberedEntry(n);
      entry.time = "2026-05-05T05:05:0" + std::to_string(n) + "Z";
      ASSERT_EQ(store.Add(entry), std::nullopt);
    }
  }
  UnindexTime(f.path, "2026-05-05T05:05:03Z");
  const auto damaged = ReadBytes(f.path);

  // A cleanly closed file is opened without reading it all.
  THistoryStore store(f.Connection(), f.Report());
  store.Keep(NumberedEntry(7));
  EXPECT_TRUE(f.reported.empty());

  THistoryCheck check;
  // The check names the file and the integrity check, ends by saying the file was set aside, and
  // the store reports the damage once as well.
  const auto found = store.Check(check);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->text.rfind("Found damage in the history " + f.path + ": integrity check: ", 0),
            0u)
      << found->text;
  EXPECT_EQ(found->text.substr(found->text.size() - 19), "; it was set aside.") << found->text;
  ASSERT_EQ(f.reported.size(), 1u);
  EXPECT_NE(f.reported[0].text.find(" was damaged (integrity check: "), std::string::npos);
  // The fresh history is whole and empty.
  ASSERT_EQ(store.Check(check), std::nullopt);
  EXPECT_EQ(check.entries, 0);
}

TEST(HistoryFile, AFileThatIsNoSqliteDatabaseIsRefusedAndLeftAsItIs) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"text", {'r', 'o', 'o', 't', ':', 'x', ':', '0', ':', '0', '\n'}},
      {"a parameter file", std::vector<std::uint8_t>(kParameterFileSize, 0x41)},
      {"bytes of no kind", std::vector<std::uint8_t>(3000, 'x')},
      {"an SQLite header cut short", {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm'}},
  };
  // None of these is a whole SQLite file: text, bytes of a parameter file's size, bytes of no
  // kind, and the start of an SQLite header cut short.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    THistoryFixture f;
    WriteBytes(f.path, c.bytes);
    THistoryStore store(f.Connection(), f.Report());
    // Keep neither makes nor overwrites; the store reports one refusal, and List later returns
    // that same message.
    store.Keep(NumberedEntry(1));
    const TMessage refusal{"History", "The file " + f.path +
                                          " is no history (it is no SQLite database). It is left "
                                          "as it is and nothing is kept in it."};
    EXPECT_EQ(f.reported, std::vector<TMessage>{refusal});
    std::vector<THistoryEntry> entries;
    EXPECT_EQ(store.List(entries), refusal);
    // The bytes are unchanged and nothing, not even a log, is made beside the file.
    EXPECT_EQ(ReadBytes(f.path), c.bytes);
    std::vector<std::string> beside;
    for (const auto& file : fs::directory_iterator(f.dir.Path()))
      beside.push_back(file.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"history.sqlite"});
  }
}

TEST(HistoryFile, APathThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const struct {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }},
  };
  // Opening a named pipe can block until a writer comes; the store must refuse it rather than
  // wait.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    THistoryFixture f;
    c.make(f.path);
    THistoryStore store(f.Connection(), f.Report());
    store.Keep(NumberedEntry(1));
    const TMessage refusal{"History",
                           "Refused the history " + f.path + ": it is not a regular file"};
    // Each is reported as not a regular file, and nothing is made beside it.
    EXPECT_EQ(f.reported, std::vector<TMessage>{refusal});
    std::vector<std::string> beside;
    for (const auto& file : fs::directory_iterator(f.dir.Path()))
      beside.push_back(file.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"history.sqlite"});
  }
}

}  // namespace
