/*
 * Checks that charger reads and transfers are kept in the history, listed newest first and
 * filtered by serial, and exported back into a parameter file holding the same page. Most tests
 * use the CliCharger fixture's single simulated charger; others run the CLI alone to check
 * argument mistakes, a missing entry and the right to save that an export needs. PageOf() compares
 * files by the page they load as.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliCharger.h"

namespace {

// The page a parameter file holds, as File > Open reads it.
TPage PageOf(const std::string& path) {
  // A file that fails to load fails the test and yields the page of a default TParameters.
  TParameters set;
  EXPECT_EQ(LoadFile(set, path), TLoadResult::ok) << path;
  return set.page;
}

TEST_F(CliCharger, AReadIsKeptListedAndExportedByteForByte) {
  StartCharger({"--version-code", "6", "--revision", "2.7"});
  const std::string history = dir.File("bench/history.sqlite");
  // A read with a working history writes nothing on stderr.
  auto run = Cli("--history '" + history + "' read -o read.T61");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  run = Cli("--history '" + history + "' history --json");
  ASSERT_EQ(run.status, 0) << run.err;
  // The charger's --revision 2.7 is listed as "revision: 2.007"; the time is UTC, in seconds, with
  // a trailing Z.
  const std::regex json(
      "\\{\"entries\": \\[\n  \\{\"id\": 1, \"time\": "
      "\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\", "
      "\"serial\": \"4660\", \"chargerType\": \"TC-101 24V 17A\", \"firmware\": \"2.06, "
      "revision: 2.007\", \"action\": \"read\", \"user\": \"189\"\\}\n\\]\\}\n");
  EXPECT_TRUE(std::regex_match(run.out, json)) << run.out;

  // The exported file loads to the same page as the read file and as the page the charger still
  // holds.
  run = Cli("--history '" + history + "' history export 1 -o kept.T61");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PageOf(dir.File("kept.T61")), PageOf(dir.File("read.T61")));
  EXPECT_EQ(PageOf(dir.File("kept.T61")), StopCharger());
}

TEST_F(CliCharger, TheHistoryListsNewestFirstAndByCharger) {
  StartCharger({"--version-code", "6"});
  for (const char* command : {"read -o a.T61", "transfer -o b.T61"})
    ASSERT_EQ(Cli(command).status, 0) << command;  // into the default file
  // Without --history the entries go into history.sqlite under the test's data folder.
  EXPECT_TRUE(std::filesystem::exists(dir.File(".data/TAV/BATLINK PC Software/history.sqlite")));

  auto run = Cli("history");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex lines(
      "2  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  serial 4660  TC-101 24V 17A  firmware 2.06, "
      "revision: 1.005  "
      "transfer  user 189\n"
      "1  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  serial 4660  TC-101 24V 17A  firmware 2.06, "
      "revision: 1.005  "
      "read  user 189\n");
  EXPECT_TRUE(std::regex_match(run.out, lines)) << run.out;
  // Filtering by the only serial present gives the same listing; an unknown serial gives an empty
  // JSON list.
  EXPECT_EQ(Cli("history --serial 4660").out, run.out);
  run = Cli("history --serial 4661 --json");
  EXPECT_EQ(run.out, "{\"entries\": []}\n");
}

TEST_F(CliCharger, AHistoryThatCannotStoreLeavesTheReadStanding) {
  StartCharger({});
  // "plain" is a file, so the history under it cannot be made; the read still succeeds and only a
  // message on stderr tells of the history.
  WriteBytes(dir.File("plain"), {1});
  const auto run = Cli("--history plain/history.sqlite read -o read.T61");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("read.T61")));
  EXPECT_NE(run.err.find("Could not open the history plain/history.sqlite"), std::string::npos)
      << run.err;
}

TEST(CliHistory, MistakesAndMissingEntries) {
  TTempDir dir;
  const struct {
    const char* arguments;
    int status;
    const char* err;
  } cases[] = {
      {"history --serial x", 2, "batlink-cli: --serial takes a serial number 0 to 65535\n"},
      {"history extra", 2,
       "batlink-cli: history takes [--serial N] [--limit N] [--since DATE] [--json]\n"},
      {"history --serial ''", 2, "batlink-cli: --serial takes a serial number 0 to 65535\n"},
      {"history --serial=", 2, "batlink-cli: --serial takes a serial number 0 to 65535\n"},
      {"history --limit 0", 2, "batlink-cli: --limit takes a number of entries, 1 or more\n"},
      {"history --limit ''", 2, "batlink-cli: --limit takes a number of entries, 1 or more\n"},
      {"history --since yesterday", 2,
       "batlink-cli: --since takes a date YYYY-MM-DD or a time YYYY-MM-DDTHH:MM\n"},
      {"history --since 2026-02-30", 2,
       "batlink-cli: --since takes a date YYYY-MM-DD or a time YYYY-MM-DDTHH:MM\n"},
      {"history check now", 2, "batlink-cli: history check takes nothing more\n"},
      {"history copy", 2,
       "batlink-cli: history copy takes --to HISTORY (a file or a database address)\n"},
      {"history copy --to ''", 2,
       "batlink-cli: history copy takes --to HISTORY (a file or a database address)\n"},
      {"history export -o x.T61", 2,
       "batlink-cli: history export takes an entry's ID and -o FILE\n"},
      {"history export 1", 2, "batlink-cli: history export takes an entry's ID and -o FILE\n"},
      {"--history postgresql://db history", 1,
       "History: \"postgresql://db\" is no history database: write "
       "postgresql://USER@HOST:PORT/DATABASE\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    // Compares the message up to "(see"; without that text, find gives npos and the whole of
    // stderr is compared.
    EXPECT_EQ(run.err.substr(0, run.err.find("(see")), c.err) << c.arguments;
  }
  // Rights 1 suffice to reach the lookup, which fails with status 1 for an entry that does not
  // exist and writes no file.
  const auto made = RunCli(dir,
                           "config make --address 3 --rights 1 --user 77 --pin 1357 --about a b c "
                           "-o BATLINK.CFG");
  ASSERT_EQ(made.status, 0) << made.err;
  const auto run = RunCli(dir, "--install-dir . --history h.sqlite history export 7 -o x.T61");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("The history h.sqlite has no entry 7."), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.T61")));
}

// An exported set is a saved set: without the right to save, or without a
// configuration that grants it, nothing is exported.
TEST_F(CliCharger, ExportingNeedsTheRightToSave) {
  StartCharger({});
  const std::string history = "--history '" + dir.File("history.sqlite") + "' ";
  ASSERT_EQ(Cli(history + "read -o read.T61").status, 0);
  const struct {
    const char* rights;  // nothing: no configuration
    int status;
    const char* err;
  } cases[] = {
      {"0", 3, "batlink-cli: refused: saving parameter files needs right 1\n"},
      {"2", 3, "batlink-cli: refused: saving parameter files needs right 1\n"},
      {nullptr, 1, "File not found: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rights ? c.rights : "none");
    // Each case starts without a configuration; only the cases with rights write one, and the last
    // runs without any.
    std::filesystem::remove(dir.File("BATLINK.CFG"));
    if (c.rights) {
      const auto made = RunCli(dir, std::string("config make --address 3 --rights ") + c.rights +
                                        " --user 77 --pin 1357 --about a b c -o BATLINK.CFG");
      ASSERT_EQ(made.status, 0) << made.err;
    }
    const auto run = Cli(history + "history export 1 -o kept.T61");
    EXPECT_EQ(run.status, c.status);
    // Rights 0 and 2 are refused with status 3; no configuration at all fails with status 1; in
    // each case no file is exported.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("kept.T61")));
  }
  StopCharger();
}

}  // namespace
