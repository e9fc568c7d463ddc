/*
 * Runs on both history kinds, a SQLite file and a database of the test cluster, through the
 * HistoryOn fixture: listing with filters and paging, naming rows that are not whole, copying
 * between kinds without doubling, upgrading a history of the first schema, and eight processes
 * sharing one history. Entries come from NumberedEntry, with the serial used as each entry's tag,
 * so a listing's order is compared as a list of serials. Each suite is instantiated for both kinds
 * at the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "HistoryFixture.h"

namespace {

using HistoryQueryOn = HistoryOn;

// Fills a query; the defaults, an empty since and no limit or olderThan, list everything, as the
// "all" case shows.
THistoryQuery Query(std::optional<unsigned> serial, std::string since = "",
                    std::optional<long long> limit = std::nullopt,
                    std::optional<std::pair<std::string, long long>> olderThan = std::nullopt) {
  THistoryQuery query;
  query.serial = serial;
  query.since = std::move(since);
  query.limit = limit;
  query.olderThan = std::move(olderThan);
  return query;
}

// The entries' serial numbers, in the order listed.
std::vector<unsigned> Serials(const std::vector<THistoryEntry>& entries) {
  std::vector<unsigned> serials;
  for (const THistoryEntry& entry : entries) serials.push_back(entry.serial);
  return serials;
}

TEST_P(HistoryQueryOn, AListingAsksForFewerEntriesNewestFirst) {
  // Serial numbers tell the entries apart: 1..6 in the order they were stored.
  const struct {
    const char* time;
    unsigned serial;
  } stored[] = {{"2026-01-01T10:00:00Z", 1}, {"2026-01-02T10:00:00Z", 2},
                {"2026-01-02T10:00:00Z", 3}, {"2026-01-03T09:00:00Z", 4},
                {"2026-01-04T09:00:00Z", 5}, {"2026-01-04T09:00:00Z", 6}};
  THistoryStore store(Connection(), Report());
  std::map<unsigned, long long> ids;
  for (const auto& s : stored) {
    // Times come in equal pairs, so the order within a pair can only come from the id.
    THistoryEntry entry = NumberedEntry(static_cast<int>(s.serial), s.serial);
    entry.time = s.time;
    ASSERT_EQ(store.Add(entry), std::nullopt);
    // Add fills in the id, which the paging cases below use.
    ids[s.serial] = entry.id;
  }
  // Newest first orders by time, then by the larger id: serial 6 before 5 at one time. olderThan
  // excludes its own pair: after serial 5's time and id, serial 6 is newer by id and 5 itself is
  // left out, so a limit of 2 gives 4 and 3.
  const struct {
    const char* what;
    THistoryQuery query;
    std::vector<unsigned> listed;
  } cases[] = {
      {"all", Query(std::nullopt), {6, 5, 4, 3, 2, 1}},
      {"the newest two", Query(std::nullopt, "", 2), {6, 5}},
      {"none", Query(std::nullopt, "", 0), {}},
      {"since a time", Query(std::nullopt, "2026-01-02T10:00:00Z"), {6, 5, 4, 3, 2}},
      {"since a time, newest one", Query(std::nullopt, "2026-01-02T10:00:00Z", 1), {6}},
      {"one charger", Query(4u), {4}},
      {"one charger since after its entry", Query(4u, "2026-01-03T09:00:01Z"), {}},
      // The next page after the entry of serial 5: the same time, an older id first.
      {"older than one",
       Query(std::nullopt, "", 2, std::pair{"2026-01-04T09:00:00Z", ids[5]}),
       {4, 3}},
      {"older than one of the same time",
       Query(std::nullopt, "", std::nullopt, std::pair{"2026-01-02T10:00:00Z", ids[3]}),
       {2, 1}},
  };
  // Each listing must succeed and name no row as not whole.
  for (const auto& c : cases) {
    THistoryListing listing;
    ASSERT_EQ(store.List(listing, c.query), std::nullopt) << c.what;
    EXPECT_EQ(Serials(listing.entries), c.listed) << c.what;
    EXPECT_TRUE(listing.notWhole.empty()) << c.what;
  }
}

TEST_P(HistoryQueryOn, ARowThatIsNotWholeIsNamedAndTheOthersListed) {
  THistoryStore store(Connection(), Report());
  std::vector<THistoryEntry> added = {NumberedEntry(1, 1), NumberedEntry(2, 2), NumberedEntry(3, 3),
                                      NumberedEntry(4, 4)};
  for (auto& entry : added) ASSERT_EQ(store.Add(entry), std::nullopt);
  // Raw SQL spoils one row's page and another's action, behind the store.
  ASSERT_TRUE(Sql("UPDATE history_entries SET page = 'not a page' WHERE id = " +
                  std::to_string(added[1].id)));
  ASSERT_TRUE(Sql("UPDATE history_entries SET action = 'no action' WHERE id = " +
                  std::to_string(added[3].id)));
  THistoryListing listing;
  ASSERT_EQ(store.List(listing, Query(std::nullopt)), std::nullopt);
  // The two spoiled rows are left out of the entries and named by id, newest first like the
  // listing; Check counts the two whole rows and names the others in id order.
  EXPECT_EQ(Serials(listing.entries), (std::vector<unsigned>{3, 1}));
  EXPECT_EQ(listing.notWhole, (std::vector<long long>{added[3].id, added[1].id}));
  THistoryCheck check;
  ASSERT_EQ(store.Check(check), std::nullopt);
  EXPECT_EQ(check.entries, 2);
  EXPECT_EQ(check.notWhole, (std::vector<long long>{added[1].id, added[3].id}));
}

using HistoryCopyOn = HistoryOn;

// Every entry of the history at `where` without its id, oldest first.
std::vector<THistoryEntry> Kept(const THistoryConnection& where) {
  // List gives newest first; reversing gives oldest first, and zeroed ids let two histories with
  // their own numbering compare equal.
  THistoryStore store(where);
  std::vector<THistoryEntry> entries;
  EXPECT_EQ(store.List(entries), std::nullopt);
  for (THistoryEntry& entry : entries) entry.id = 0;
  return {entries.rbegin(), entries.rend()};
}

TEST_P(HistoryCopyOn, ACopyToTheOtherKindAndBackNeverDoubles) {
  const THistoryKind other =
      GetParam() == THistoryKind::file ? THistoryKind::database : THistoryKind::file;
  // The copy is of the other kind, so each instance copies from file to database or the other way.
  const std::string copyLocation = NewLocation(other, "copy.sqlite");
  ASSERT_FALSE(copyLocation.empty());
  const THistoryConnection target = ConnectionOf(copyLocation);
  THistoryStore source(Connection(), Report());
  // Alike but for the action, or the page, or the time: five entries.
  std::vector<THistoryEntry> added = {NumberedEntry(1),
                                      NumberedEntry(1, 0x1234, THistoryAction::write),
                                      NumberedEntry(2), NumberedEntry(3), NumberedEntry(3)};
  for (size_t i = 0; i < added.size(); ++i) {
    // The first four share one time and the fifth is later, so the two NumberedEntry(3) differ
    // only in time.
    added[i].time = "2026-03-0" + std::to_string(i < 4 ? 1 : 2) + "T12:00:00Z";
    ASSERT_EQ(source.Add(added[i]), std::nullopt);
  }
  // The same entry again is the one already kept.
  THistoryEntry again = added[0];
  again.id = 0;
  ASSERT_EQ(source.Add(again), std::nullopt);
  EXPECT_EQ(again.id, added[0].id);

  THistoryStore copy(target, Report());
  long long copied = -1;
  std::vector<long long> notWhole;
  ASSERT_EQ(source.CopyTo(copy, copied, notWhole), std::nullopt);
  // Five distinct entries are copied; a second copy either way finds them all present and copies
  // none.
  EXPECT_EQ(copied, 5);
  EXPECT_EQ(Kept(target), Kept(Connection()));
  ASSERT_EQ(source.CopyTo(copy, copied, notWhole), std::nullopt);
  EXPECT_EQ(copied, 0);
  ASSERT_EQ(copy.CopyTo(source, copied, notWhole), std::nullopt);
  EXPECT_EQ(copied, 0);

  // One new entry on the copy's side comes back as exactly one copied, leaving six on both sides.
  THistoryEntry later = NumberedEntry(9);
  ASSERT_EQ(copy.Add(later), std::nullopt);
  ASSERT_EQ(copy.CopyTo(source, copied, notWhole), std::nullopt);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(Kept(target), Kept(Connection()));
  EXPECT_EQ(Kept(target).size(), 6u);
  EXPECT_TRUE(notWhole.empty());
  EXPECT_TRUE(reported.empty());
}

TEST_P(HistoryCopyOn, AHistoryOfTheFirstSchemaIsUpgradedInPlace) {
  // The key is the auto-numbered id type of each database.
  const std::string key =
      GetParam() == THistoryKind::file ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
  // The tables of schema version 1 are made by hand, without the identity column the upgrade adds.
  for (const std::string& statement :
       {std::string("CREATE TABLE history_schema (version INTEGER NOT NULL)"),
        std::string("INSERT INTO history_schema (version) VALUES (1)"),
        "CREATE TABLE history_entries (id " + key +
            ", stored_at TEXT NOT NULL, serial INTEGER NOT NULL, charger_type INTEGER NOT NULL, "
            "version_hundredths INTEGER NOT NULL, revision_major INTEGER NOT NULL, "
            "revision_minor INTEGER NOT NULL, action TEXT NOT NULL, user_number TEXT NOT NULL, "
            "page TEXT NOT NULL)",
        std::string("CREATE INDEX history_entries_serial ON history_entries (serial)")})
    ASSERT_TRUE(Sql(statement));
  // Three rows, two of them alike in every part: an older program kept both.
  std::string page(512, '0');
  // Rows 0 and 1 are alike in every column; row 2 differs only in time.
  for (int row = 0; row < 3; ++row)
    ASSERT_TRUE(
        Sql("INSERT INTO history_entries (stored_at, serial, charger_type, "
            "version_hundredths, revision_major, revision_minor, action, user_number, "
            "page) VALUES ('2026-02-0" +
            std::to_string(row == 2 ? 2 : 1) +
            "T08:00:00Z', 77, 1, 205, 6, 0, 'read', "
            "'1234', '" +
            page + "')"));
  // Opening the store upgrades the schema to version 2 and keeps all three rows, each with its own
  // identity, the two alike ones too.
  THistoryStore store(Connection(), Report());
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(store.List(entries), std::nullopt);
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(Value("SELECT version FROM history_schema"), "2");
  EXPECT_EQ(Value("SELECT count(DISTINCT identity) FROM history_entries"), "3");
  // An entry stored from now on is told apart from those before by its identity.
  THistoryEntry same = entries[0];
  same.id = 0;
  ASSERT_EQ(store.Add(same), std::nullopt);
  // A copy of an old row is found, not added; the fresh entry is added, making four.
  EXPECT_EQ(same.id, entries[0].id);
  THistoryEntry fresh = NumberedEntry(5);
  ASSERT_EQ(store.Add(fresh), std::nullopt);
  ASSERT_EQ(store.List(entries), std::nullopt);
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_TRUE(reported.empty());
}

using HistoryConcurrencyOn = HistoryOn;

TEST_P(HistoryConcurrencyOn, EightProgramsStoringAndListingAtOnceKeepEveryEntryOnce) {
  constexpr int kPrograms = 8, kEach = 25;
  // The history is not made yet: the programs also meet in making it.
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Each child opens its own store; serials p*100+n make every entry unique across programs.
    if (child == 0) {
      THistoryStore store(Connection());
      for (int n = 0; n < kEach; ++n) {
        THistoryEntry entry = NumberedEntry(n, static_cast<unsigned>(p * 100 + n));
        std::vector<THistoryEntry> listed;
        // After each add the child lists its serial and needs exactly one entry, so a doubled or
        // lost entry makes it exit with 1.
        if (store.Add(entry) || store.List(listed, entry.serial) || listed.size() != 1) _exit(1);
      }
      _exit(0);
    }
    programs.push_back(child);
  }
  for (const pid_t child : programs) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "program " << child;
  }
  THistoryStore store(Connection(), Report());
  std::vector<THistoryEntry> entries;
  ASSERT_EQ(store.List(entries), std::nullopt);
  std::map<unsigned, int> times;
  for (const THistoryEntry& entry : entries) {
    ++times[entry.serial];
    // serial % 100 gives back n, as n stays below 25.
    EXPECT_EQ(entry.page, NumberedEntry(static_cast<int>(entry.serial % 100), entry.serial).page);
  }
  // Eight programs of 25 entries each: 200 distinct serials, each kept once.
  EXPECT_EQ(times.size(), static_cast<size_t>(kPrograms * kEach));
  for (const auto& [serial, count] : times) EXPECT_EQ(count, 1) << serial;
}

// Each suite runs once for each kind.
HISTORY_ON_EVERY_KIND(HistoryQueryOn);
HISTORY_ON_EVERY_KIND(HistoryCopyOn);
HISTORY_ON_EVERY_KIND(HistoryConcurrencyOn);

}  // namespace
