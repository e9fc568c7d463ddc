/*
 * These tests drive the history store through a fixture that supplies a connection to a history
 * and collects the messages the store reports. They check that a store creates its database with
 * schema version 2 on first use, adds entries, lists them newest first with an optional filter,
 * gets one by id and exports it to a parameter file. They also check that a damaged file is set
 * aside and a fresh history started, while a locked file or a newer schema is left untouched, and
 * that failures are reported rather than thrown. The parameterised tests run on every history
 * kind; the rest use a file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HistoryFixture.h"
#include "files/ParameterFile.h"
#include "history/HistorySet.h"
#include "support/ImageFixture.h"

namespace fs = std::filesystem;

namespace {

// The files beside `path` that a damaged history was set aside as.
std::vector<fs::path> SetAside(const std::string& path) {
  // A file counts as set aside when it sits in the history's folder and its name starts with the
  // history's file name plus ".damaged-"; rfind from position 0 is a prefix test.
  std::vector<fs::path> found;
  for (const auto& file : fs::directory_iterator(fs::path(path).parent_path()))
    if (file.path().filename().string().rfind(fs::path(path).filename().string() + ".damaged-",
                                              0) == 0)
      found.push_back(file.path());
  return found;
}

TEST(HistoryStore, IsCreatedOnFirstUseWithItsSchemaVersion) {
  THistoryFixture f;
  THistoryStore store(f.Connection(), f.Report());
  // Constructing the store creates nothing; the file first appears when List runs.
  EXPECT_FALSE(fs::exists(f.path));
  std::vector<THistoryEntry> entries;
  EXPECT_EQ(store.List(entries), std::nullopt);
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(fs::exists(f.path));
  // The schema table must hold exactly one row, and that row's version must be 2.
  EXPECT_EQ(SqlValue(f.path, "SELECT version FROM history_schema"), "2");
  EXPECT_EQ(SqlValue(f.path, "SELECT count(*) FROM history_schema"), "1");
  EXPECT_TRUE(f.reported.empty());
}

using HistoryStoreOn = HistoryOn;

TEST_P(HistoryStoreOn, AddsListsNewestFirstFiltersAndGets) {
  // Entries 1 and 3 share the value 100, so filtering on 100 must return exactly those two.
  std::vector<THistoryEntry> added = {NumberedEntry(1, 100), NumberedEntry(2, 200),
                                      NumberedEntry(3, 100, THistoryAction::write),
                                      NumberedEntry(4, 0xFFFF, THistoryAction::beforeWrite)};
  added[0].time = "2026-01-02T08:00:00Z";
  added[1].time = "2026-01-02T09:00:00Z";
  added[2].time = "2026-01-03T07:30:00Z";
  {
    // The scope closes this store, so the store opened below must read everything back from
    // storage.
    THistoryStore store(Connection(), Report());
    for (auto& entry : added) ASSERT_EQ(store.Add(entry), std::nullopt);
  }
  // Add writes the new id into the entry passed to it, and ids are consecutive.
  EXPECT_EQ(added[0].id + 1, added[1].id);
  // An entry without a time is stamped now, in UTC.
  ASSERT_EQ(added[3].time.size(), 20u);
  EXPECT_EQ(added[3].time.back(), 'Z');

  // A store opened afresh finds them all, whole.
  THistoryStore store(Connection(), Report());
  std::vector<THistoryEntry> all, of100;
  ASSERT_EQ(store.List(all), std::nullopt);
  // The listed entries must equal the added ones field for field, ids and stamped time included,
  // in the order 4, 3, 2, 1.
  EXPECT_EQ(all, (std::vector<THistoryEntry>{added[3], added[2], added[1], added[0]}));
  ASSERT_EQ(store.List(of100, 100u), std::nullopt);
  EXPECT_EQ(of100, (std::vector<THistoryEntry>{added[2], added[0]}));
  THistoryEntry got;
  ASSERT_EQ(store.Get(added[1].id, got), std::nullopt);
  EXPECT_EQ(got, added[1]);
  // A missing id yields a message naming the connection's description instead of an entry.
  EXPECT_EQ(store.Get(999, got),
            (TMessage{"History", "The history " + Connection().Describe() + " has no entry 999."}));
  EXPECT_TRUE(reported.empty());
}

TEST_P(HistoryStoreOn, AnEntryExportsToAParameterFileWithThePageKept) {
  TParameters valid = ValidImage(1, 3);
  // The two marked bytes are set before UpdateChecks, so the page both passes the checks and
  // carries known values.
  valid.page[254] = 0x12;
  valid.page[255] = 0x34;
  valid.UpdateChecks();
  THistoryEntry checked = NumberedEntry(1), unchecked = NumberedEntry(2), older = NumberedEntry(3);
  checked.page = valid.page;
  checked.versionHundredths = 206;
  checked.revisionMajor = 1;
  checked.revisionMinor = 2;
  unchecked.action = THistoryAction::transfer;  // a page no check would pass
  older.page = valid.page;
  older.time = "2026-01-01T00:00:00Z";  // else it would be the same entry as `checked`
  older.versionHundredths = 204;        // no revision
  older.revisionMajor = 255;
  THistoryStore store(Connection(), Report());
  // Each entry is read back from the store before export, so what is exported is the stored copy.
  for (THistoryEntry* entry : {&checked, &unchecked, &older}) {
    ASSERT_EQ(store.Add(*entry), std::nullopt);
    THistoryEntry kept;
    ASSERT_EQ(store.Get(entry->id, kept), std::nullopt);
    const std::string file = dir.File("entry" + std::to_string(entry->id) + ".T61");
    ASSERT_EQ(ExportHistoryEntry(kept, file), kFileOk);
    const auto bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), kParameterFileSize);
    // Byte 592 of the exported file holds the version in hundredths.
    EXPECT_EQ(bytes[592], entry->versionHundredths);
    TParameters loaded;
    LoadFile(loaded, file);  // the unchecked page fails the checks, after it is read
    EXPECT_EQ(loaded.page, entry->page) << entry->id;
    EXPECT_EQ(loaded.versionHundredths, entry->versionHundredths);
    EXPECT_EQ(loaded.revisionMajor, entry->revisionMajor);
    EXPECT_EQ(loaded.revisionMinor, entry->revisionMinor);
  }
  TParameters loaded;
  // Only the checked entry's file loads as ok; the unchecked page is still read but fails its
  // checks.
  EXPECT_EQ(LoadFile(loaded, dir.File("entry" + std::to_string(checked.id) + ".T61")),
            TLoadResult::ok);
}

TEST(HistoryStore, ADamagedFileIsSetAsideAndAFreshHistoryStarted) {
  // Each case names a damage, applies it to the history file and gives the reason the report must
  // contain.
  const struct {
    const char* what;
    std::function<void(const std::string&)> damage;
    const char* why;
  } cases[] = {
      {"an SQLite header over nothing of a database",
       [](const std::string& path) {
         std::vector<std::uint8_t> bytes(3000, 'x');
         // The length 16 includes the terminating NUL, which gives the full SQLite header; 'x'
         // pads the rest to 3000 bytes.
         const std::string header("SQLite format 3", 16);
         std::copy(header.begin(), header.end(), bytes.begin());
         WriteBytes(path, bytes);
       },
       "file is not a database"},
      {"other tables",
       [](const std::string& path) { RunSql(path, "CREATE TABLE parts (name TEXT)"); },
       "it holds other tables than a history's"},
      {"no schema version",
       [](const std::string& path) {
         // A temporary store keeps one entry so the history's tables exist before they are
         // damaged.
         THistoryStore(HistoryFile(path)).Keep(NumberedEntry(1));
         RunSql(path, "DELETE FROM history_schema");
       },
       "its schema version is missing"},
      {"entries of another shape",
       [](const std::string& path) {
         THistoryStore(HistoryFile(path)).Keep(NumberedEntry(1));
         RunSql(path, "ALTER TABLE history_entries DROP COLUMN page");
       },
       "its table of entries is not a history's"},
      {"pages overwritten",
       [](const std::string& path) {
         {
           THistoryStore store(HistoryFile(path));
           // Sixty entries make the file longer than five 4096-byte blocks, so overwriting the
           // third and fourth blocks leaves the start of the file intact.
           for (int n = 0; n < 60; ++n) store.Keep(NumberedEntry(n));
         }
         auto bytes = ReadBytes(path);
         ASSERT_GT(bytes.size(), 5 * 4096u);
         for (size_t i = 2 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<std::uint8_t>(i);
         WriteBytes(path, bytes);
         // Its log left beside it, as by a program stopped while storing: checked on opening.
         WriteBytes(path + "-wal", {});
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    THistoryFixture f;
    c.damage(f.path);
    // The damaged bytes are captured before the store opens the file, so the set-aside copy can be
    // compared with them.
    const auto damaged = ReadBytes(f.path);
    THistoryStore store(f.Connection(), f.Report());
    // Keep is what opens the file, and the damage must produce exactly one report.
    store.Keep(NumberedEntry(7));
    ASSERT_EQ(f.reported.size(), 1u);
    const auto aside = SetAside(f.path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0].string()), damaged);
    const std::string& text = f.reported[0].text;
    // With an empty reason, as in the overwritten case, only the opening of the message up to the
    // parenthesis is checked.
    EXPECT_EQ(text.rfind("The history file " + f.path + " was damaged (" + c.why, 0), 0u) << text;
    EXPECT_NE(
        text.find("). It was set aside as " + aside[0].string() + " and a new history started."),
        std::string::npos)
        << text;
    std::vector<THistoryEntry> entries;
    ASSERT_EQ(store.List(entries), std::nullopt);
    ASSERT_EQ(entries.size(), 1u);
    // The new history must hold only the entry kept after the damage.
    EXPECT_EQ(entries[0].page, NumberedEntry(7).page);
  }
}

TEST(HistoryStore, AFileLockedByAnotherProgramIsNoDamage) {
  THistoryFixture f;
  THistoryStore(f.Connection()).Keep(NumberedEntry(1));
  const auto before = ReadBytes(f.path);
  {
    // A separate Qt connection holds an exclusive transaction on the same file for the duration of
    // the block.
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "test-locker");
    other.setDatabaseName(QString::fromStdString(f.path));
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
    THistoryStore store(f.Connection(), f.Report());
    store.Keep(NumberedEntry(2));  // waits its while, then gives up
    ASSERT_EQ(f.reported.size(), 1u);
    // Readers of a file in WAL mode never wait for a writer: only the storing does.
    EXPECT_EQ(f.reported[0].text.rfind("Could not store the set in the history " + f.path, 0), 0u)
        << f.reported[0].text;
    // The transaction is rolled back, the query finished and the connection closed before
    // removeDatabase, so no query still uses the connection.
    lock.exec("ROLLBACK");
    lock.finish();
    other.close();
  }
  QSqlDatabase::removeDatabase("test-locker");
  EXPECT_TRUE(SetAside(f.path).empty());
  // The failed store must leave the file byte for byte as it was and set nothing aside.
  EXPECT_EQ(ReadBytes(f.path), before);
}

TEST_P(HistoryStoreOn, ANewerSchemaIsRefusedAndLeftAlone) {
  THistoryStore(Connection()).Keep(NumberedEntry(1));
  // Raising the stored version above the known 2 makes the history look as if a newer program made
  // it.
  ASSERT_TRUE(Sql("UPDATE history_schema SET version = 3"));
  THistoryStore store(Connection(), Report());
  const TMessage refusal{"History", "The history " + Connection().Describe() +
                                        " was made by a newer version of this program (schema "
                                        "3; this version knows schema 2). It is left as it is "
                                        "and nothing is kept in it."};
  std::vector<THistoryEntry> entries;
  EXPECT_EQ(store.List(entries), refusal);
  // List returns the refusal without reporting it; Keep reports it once, so the collected messages
  // hold a single copy.
  store.Keep(NumberedEntry(2));
  EXPECT_EQ(reported, std::vector<TMessage>{refusal});
  EXPECT_EQ(Value("SELECT count(*) FROM history_entries"), "1");
  EXPECT_EQ(Value("SELECT version FROM history_schema"), "3");
  // Only a file kind has a folder in which to look for set-aside copies.
  if (GetParam() == THistoryKind::file) {
    EXPECT_TRUE(SetAside(location).empty());
  }
}

TEST(HistoryStore, AFailureToStoreIsReportedNotThrown) {
  THistoryFixture f;
  WriteBytes(f.dir.File("plain"), {1});
  // The path names a folder inside a regular file, so the history cannot be opened.
  f.path = f.dir.File("plain/history.sqlite");  // under a file, not a folder
  THistoryStore store(f.Connection(), f.Report());
  store.Keep(NumberedEntry(1));
  ASSERT_EQ(f.reported.size(), 1u);
  EXPECT_EQ(f.reported[0].text.rfind("Could not open the history " + f.path, 0), 0u)
      << f.reported[0].text;
}

TEST(HistoryStore, AnotherConnectionTakesEffectAtTheNextUse) {
  THistoryFixture f;
  THistoryStore store(f.Connection(), f.Report());
  store.Keep(NumberedEntry(1));
  // The new connection is used from the next call on, so entry 2 goes to the other file and the
  // first file keeps only one entry.
  store.SetConnection(HistoryFile(f.dir.File("other.sqlite")));
  store.Keep(NumberedEntry(2));
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(store.List(entries), std::nullopt);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].page, NumberedEntry(2).page);
  EXPECT_EQ(SqlValue(f.path, "SELECT count(*) FROM history_entries"), "1");

  // A location that is no history keeps nothing anywhere until another is set.
  const TMessage refusal = *store.SetLocation("postgresql://db");
  store.Keep(NumberedEntry(3));
  EXPECT_EQ(f.reported, std::vector<TMessage>{refusal});
  // Setting the first file's path again is accepted and lists its single entry.
  EXPECT_EQ(store.SetLocation(f.path), std::nullopt);
  ASSERT_EQ(store.List(entries), std::nullopt);
  EXPECT_EQ(entries.size(), 1u);
}

// Instantiates the parameterised tests once for every history kind.
HISTORY_ON_EVERY_KIND(HistoryStoreOn);

}  // namespace
