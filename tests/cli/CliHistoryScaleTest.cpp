/*
 * Checks the `history` command's listing, check and copy against histories filled here directly
 * through THistoryStore, in a SQLite file and in a shared PostgreSQL database. ThreeEntries()
 * stores three entries of serials 4660 and 1207 on three days; the CLI then lists them as JSON,
 * whose ids Ids() pulls out in order. Other tests damage a stored row with Qt SQL, copy a history
 * back and forth, and feed the command a file that is no database or an address holding a
 * password.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "CliRunner.h"
#include "history/HistoryStore.h"
#include "support/PostgresCluster.h"

namespace {

// Qt SQL needs an application object to make a history in the test itself.
void NeedQt() {
  // Static locals make the QCoreApplication once per test process, on the first call, and keep it
  // alive until the process ends; argc and argv must outlive it, hence they are static too.
  static int argc = 1;
  static char name[] = "test_cli";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

// An entry of serial number `serial`, stored at `time`, its page told apart by `n`.
THistoryEntry Entry(unsigned serial, const std::string& time, int n,
                    const std::string& user = "189") {
  // The page's last three bytes hold 1 and the serial high byte first, e.g. 4660 gives page[254] =
  // 18 and page[255] = 52.
  THistoryEntry entry;
  entry.serial = serial;
  entry.time = time;
  entry.chargerType = 1;
  entry.userNumber = user;
  // Each byte is its index plus n, wrapping at 256, so entries with different n have different
  // pages.
  for (size_t i = 0; i < entry.page.size(); ++i)
    entry.page[i] = static_cast<std::uint8_t>(i + static_cast<size_t>(n));
  entry.page[253] = 1;
  entry.page[254] = static_cast<std::uint8_t>(serial >> 8);
  entry.page[255] = static_cast<std::uint8_t>(serial);
  return entry;
}

// Three entries of two chargers over three days, in the history at `location`.
void ThreeEntries(const std::string& location, const std::string& user3 = "189") {
  NeedQt();
  // SetLocation() returns no error on success; the entries get ids 1, 2, 3 in the order added.
  THistoryStore store(HistoryFile(""));
  ASSERT_EQ(store.SetLocation(location), std::nullopt);
  std::vector<THistoryEntry> entries = {Entry(4660, "2026-02-01T10:00:00Z", 1),
                                        Entry(1207, "2026-02-02T10:00:00Z", 2),
                                        Entry(4660, "2026-02-03T10:00:00Z", 3, user3)};
  for (auto& entry : entries) ASSERT_EQ(store.Add(entry), std::nullopt);
}

// The ids of a JSON listing, in order.
std::string Ids(const std::string& json) {
  std::string ids;
  // Searches for `{"id": ` (seven characters) and takes what follows up to the next comma, e.g.
  // `{"id": 3, ...` adds "3 "; stepping past each hit finds the next.
  for (size_t at = 0; (at = json.find("{\"id\": ", at)) != std::string::npos; ++at)
    ids += json.substr(at + 7, json.find(',', at) - at - 7) + " ";
  return ids;
}

TEST(CliHistory, AListingTakesTheNewestOrThoseSinceADate) {
  TTempDir dir;
  ThreeEntries(dir.File("h.sqlite"));
  // Newest first; --since keeps entries at or after the time given, e.g. 2026-02-02T11:00+01:00 is
  // 10:00Z and keeps entry 2 stored at exactly 10:00:00Z, while 10:00:01 under TZ=UTC leaves it
  // out.
  const struct {
    const char* options;
    const char* ids;
  } cases[] = {
      {"", "3 2 1 "},
      {"--limit 1", "3 "},
      {"--limit 2 --serial 4660", "3 1 "},
      {"--since 2026-02-02", "3 2 "},
      {"--since 2026-02-02T10:00:01", "3 "},
      {"--since 2026-02-02T11:00+01:00", "3 2 "},
      {"--since 2026-02-04", ""},
      {"--serial 1207 --since=2026-01-01 --limit=5", "2 "},
  };
  for (const auto& c : cases) {
    const auto run =
        RunCli(dir, std::string("--history h.sqlite history --json ") + c.options, "TZ=UTC");
    EXPECT_EQ(run.status, 0) << c.options << run.err;
    EXPECT_EQ(Ids(run.out), c.ids) << c.options;
  }
}

TEST(CliHistory, StoredTextsAreShownEscapedAndADamagedRowIsNamed) {
  TTempDir dir;
  // A user text with an escape sequence and a line break must appear escaped, so no raw escape
  // byte reaches the terminal.
  ThreeEntries(dir.File("h.sqlite"), "\x1b[31m77\r\n");
  auto run = RunCli(dir, "--history h.sqlite history", "TZ=UTC");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  read  user \\x1b[31m77\\r\\n\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);

  {
    // A named connection of its own, closed and removed after its scope ends so the database
    // object is gone before removeDatabase().
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
    db.setDatabaseName(QString::fromStdString(dir.File("h.sqlite")));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("UPDATE history_entries SET page = 'torn' WHERE id = 2"));
    db.close();
  }
  QSqlDatabase::removeDatabase("damage");
  // Entry 2 is left out of the listing and named on stderr, and the status is 1 although the
  // others are listed.
  run = RunCli(dir, "--history h.sqlite history --json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Ids(run.out), "3 1 ");
  EXPECT_EQ(run.err, "History: Entry 2 is not whole and left out; the others are listed.\n");
  // `check` counts only whole entries and reports the damaged one as needing repair.
  run = RunCli(dir, "--history h.sqlite history check");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "The history h.sqlite holds 2 whole entries.\n");
  EXPECT_EQ(run.err, "History: Entry 2 is not whole and left out; the history needs repair.\n");
}

TEST(CliHistory, ACopyToASharedDatabaseAndBackDoublesNothing) {
  TTempDir dir;
  NeedQt();
  TPostgresDatabase shared;
  ASSERT_FALSE(shared.Address().empty());
  ThreeEntries(dir.File("pc1.sqlite"));
  const struct {
    const char* from;
    std::string to;
    const char* out;
  } runs[] = {
      {"pc1.sqlite", shared.Address(), "Copied 3 entries from pc1.sqlite to "},
      {"pc1.sqlite", shared.Address(), "Copied 0 entries from pc1.sqlite to "},
      {shared.Address().c_str(), "backup.sqlite", "Copied 3 entries from postgresql://"},
      {shared.Address().c_str(), "backup.sqlite", "Copied 0 entries from postgresql://"},
  };
  // Copying again reports 0 copied, so entries already in the target are recognised and not
  // doubled.
  for (const auto& r : runs) {
    const auto run =
        RunCli(dir, std::string("--history '") + r.from + "' history copy --to '" + r.to + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind at position 0 tests that the output starts with the expected text.
    EXPECT_EQ(run.out.rfind(r.out, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("; every other one was there already.\n"), std::string::npos) << run.out;
  }
  const auto original = RunCli(dir, "--history pc1.sqlite history --json");
  // The shared database and the backup list byte for byte what the first file lists, ids included.
  for (const std::string& other : {shared.Address(), std::string("backup.sqlite")}) {
    const auto run = RunCli(dir, "--history '" + other + "' history --json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, original.out) << other;
  }
  EXPECT_EQ(RunCli(dir, "--history backup.sqlite history check").out,
            "The history backup.sqlite is sound: 3 entries.\n");
}

TEST(CliHistory, AFileThatIsNoHistoryIsLeftAsItIs) {
  TTempDir dir;
  // Every history command must refuse this file, leave its bytes as they were and create no other
  // file beside it.
  WriteBytes(dir.File("passwd"), {'r', 'o', 'o', 't', ':', 'x', '\n'});
  for (const char* command : {"history", "history check", "history copy --to c.sqlite"}) {
    const auto run = RunCli(dir, std::string("--history passwd ") + command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err,
              "History: The file passwd is no history (it is no SQLite database). It is left as "
              "it is and nothing is kept in it.\n")
        << command;
    EXPECT_EQ(ReadText(dir.File("passwd")), "root:x\n");
  }
  std::vector<std::string> files;
  // Names starting with a dot are left out of the comparison.
  for (const auto& file : std::filesystem::directory_iterator(dir.Path()))
    if (file.path().filename().string()[0] != '.') files.push_back(file.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"passwd"});
}

TEST(CliHistory, DatabaseAddressesInAnyCaseAndNeverWithAPassword) {
  TTempDir dir;
  const std::string password =
      "History: The history database's address holds a password: give it in the environment "
      "variable BATLINK_HISTORY_PASSWORD instead.\n";
  // The scheme is accepted in any case and as "postgres"; a password in the user part or in any
  // query parameter, including a percent-escaped name, is refused and must go in the environment.
  const struct {
    const char* location;
    std::string err;
  } cases[] = {
      {"POSTGRESQL://db",
       "History: \"POSTGRESQL://db\" is no history database: write "
       "postgresql://USER@HOST:PORT/DATABASE\n"},
      {"Postgres://u:pw@db/h", password},
      {"postgresql://u@db/h?password=pw", password},
      {"postgresql://u@db/h?sslmode=require&PASSWORD=pw", password},
      {"postgresql://u@db/h?pass%77ord=pw", password},
      {"postgresql://u:p w@db/h", password},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(dir, std::string("--history '") + c.location + "' history");
    EXPECT_EQ(run.status, 1) << c.location;
    EXPECT_EQ(run.err, c.err) << c.location;
  }
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(dir.Path()))
    if (file.path().filename().string()[0] != '.') files.push_back(file.path().filename().string());
  // The message streams only when the check fails, that is when `files` is not empty, so files[0]
  // exists then.
  EXPECT_TRUE(files.empty()) << files[0];  // no folder named after a scheme
}

}  // namespace
