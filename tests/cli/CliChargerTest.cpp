/*
 * Integration tests that drive the batlink-cli command line against a simulated charger on a
 * pseudo-terminal, using the CliCharger fixture. Each test starts the charger with StartCharger,
 * runs commands through Cli, and then calls StopCharger to get back the 256-byte page the charger
 * saved. That page is compared with the shipped sample, or with what IntendedPage computes from
 * the file that was written. The tests also check exit statuses, messages and the files produced:
 * 0 means success, 1 means a refused or failed command, and 3 means a rights refusal. The SetUp
 * configuration gives user 189 with rights 31, which most tests rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "CliCharger.h"
#include "CliRunner.h"
#include "editor/fields/FieldConstants.h"
#include "editor/fields/Fields.h"
#include "files/ParameterFile.h"
#include "model/ChargerTypes.h"
#include "model/PageLayout.h"
#include "sim/SimProcess.h"
#include "support/WriteFixture.h"

namespace {

// Writes in binary mode so the text reaches the file byte for byte; the temporary stream is
// flushed and closed at the end of the statement, and no error is checked.
void SaveText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Version code 6 is reported as firmware 2.06 and revision 2.7 as 2.007; the type line and serial
// 4660 come from the charger as the simulator starts it.
TEST_F(CliCharger, InfoNamesTheCharger) {
  StartCharger({"--version-code", "6", "--revision", "2.7"});
  const auto run = Cli("info");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Port: " + dir.File("charger-link") +
                " ALL-USB\nConnection: Connected\nCharger firmware version: 2.06, revision: "
                "2.007\nCharger type: 2= TC-101 24V 17A\nCharger serial number: 4660\n");
}

// Every write to /dev/full fails with ENOSPC, so the command must report that its output was lost
// and exit 1 rather than 0.
TEST_F(CliCharger, InfoThatCannotBeWrittenFails) {
  StartCharger({});
  const auto run = RunCli(dir, "--install-dir . --port '" + dir.File("charger-link") + "' info",
                          TCliSetup().Output("/dev/full"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batlink-cli: the output could not be written: No space left on device\n");
}

// Each of the six version and revision pairs must read back the sample page. Each pass stops the
// charger so the next StartCharger gets a fresh process on the same link.
TEST_F(CliCharger, ReadsByEveryMethodTheFirmwareAllows) {
  for (const char* version : {"4", "5", "6"}) {
    for (const char* revision : {"3.0", "6.1"}) {
      StartCharger({"--version-code", version, "--revision", revision});
      const auto run = Cli("read -o read");
      ASSERT_EQ(run.status, 0) << version << " " << run.err;
      TParameters read;
      ASSERT_EQ(LoadFile(read, dir.File("read.T61")), TLoadResult::ok);
      EXPECT_EQ(read.page, Sample().page) << version << " " << revision;
      // The saved file records the version in hundredths as 200 plus the code, so code 5 gives
      // 205.
      EXPECT_EQ(read.versionHundredths, 200 + std::stoi(version));
      StopCharger();
    }
  }
}

// Version codes 5 and 6 differ in which bytes the write reaches. With either code, bytes 0 to 71
// take the intended page, and bytes 74 to 78 and 80 to 241 keep what the charger held. Bytes 72,
// 73 and 79 take the intended page only with code 6.
TEST_F(CliCharger, WritesTheParametersOfAFile) {
  for (const char* version : {"5", "6"}) {
    StartCharger({"--version-code", version});
    const auto edited =
        Cli("set '" + ShippedSet("Sample.T61") + "' p1.maxVoltage=28.0 restartDays=9 -o set");
    ASSERT_EQ(edited.status, 0) << edited.err;
    const auto run = Cli("--yes write set.T61");
    ASSERT_EQ(run.status, 0) << run.err;
    const TPage charger = StopCharger();

    TParameters set;
    ASSERT_EQ(LoadFile(set, dir.File("set.T61")), TLoadResult::ok);
    const TPage before = Sample().page;
    // The intended page depends on the edited set, the page it replaces, the version code and the
    // user number 189 from the SetUp configuration.
    const TPage intended = IntendedPage(set, before, std::stoi(version), 189);
    for (int i = 0; i < 72; ++i) EXPECT_EQ(charger[i], intended[i]) << i;
    // Each edit shows up at its own offset, as does the writer's user number; the write also
    // zeroes the count of first phases.
    EXPECT_EQ(charger[PageOffset::phaseMaxVoltage], 180);
    EXPECT_EQ(charger[PageOffset::restartDays], 9);
    EXPECT_EQ(charger[PageOffset::modifiedBy], 189);
    EXPECT_EQ(charger[PageOffset::firstPhaseCount], 0);
    for (int i : {72, 73, 79})
      EXPECT_EQ(charger[i], std::string(version) == "6" ? intended[i] : before[i]) << i;
    for (int i = 74; i <= 78; ++i) EXPECT_EQ(charger[i], before[i]);
    for (int i = 80; i <= 241; ++i) EXPECT_EQ(charger[i], before[i]) << i;
  }
}

// A portable set is written as the parameter file it was exported from; one
// that import refuses reaches no charger.
TEST_F(CliCharger, WritesAPortableSet) {
  // The exported JSON is tampered with by replacing the restartDays text with 300, which gives a
  // file that import rejects, so the refused write never opens a charger session that changes
  // bytes.
  StartCharger({});
  ASSERT_EQ(
      Cli("set '" + ShippedSet("Sample.T61") + "' p1.maxVoltage=28.0 restartDays=9 -o set").status,
      0);
  const auto exported = Cli("export set.T61 -o set.json");
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::string json = ReadText(dir.File("set.json"));
  const std::string days = "\"restartDays\": \"9\"";
  const auto at = json.find(days);
  ASSERT_NE(at, std::string::npos) << json;
  SaveText(dir.File("bad.json"), json.replace(at, days.size(), "\"restartDays\": \"300\""));

  const auto refused = Cli("--yes write bad.json");
  EXPECT_EQ(refused.status, 1);
  // An rfind starting at position 0 only matches at the start, so this checks that the error
  // begins with the prefix.
  EXPECT_EQ(refused.err.rfind("batlink-cli: bad.json: restartDays=300: outside the limits", 0), 0u)
      << refused.err;
  const auto run = Cli("--yes write set.json");
  ASSERT_EQ(run.status, 0) << run.err;
  const TPage charger = StopCharger();

  TParameters set;
  ASSERT_EQ(LoadFile(set, dir.File("set.T61")), TLoadResult::ok);
  // The page written from JSON must match the one intended for the .T61 it came from, checked with
  // version code 6.
  const TPage intended = IntendedPage(set, Sample().page, 6, 189);
  for (int i = 0; i < 72; ++i) EXPECT_EQ(charger[i], intended[i]) << i;
  EXPECT_EQ(charger[PageOffset::restartDays], 9);
  // Bytes 72 and 73 are not checked here; from byte 74 on, the charger keeps the sample.
  for (int i = 74; i <= 241; ++i) EXPECT_EQ(charger[i], Sample().page[i]) << i;
}

// A dry run prints the differences and writes nothing. A --review run with no terminal is
// cancelled with exit 1. The same review run with --yes writes and prints the same list. A user
// without the rights a write needs can still do a dry run.
TEST_F(CliCharger, ADryRunShowsWhatAWriteWouldChangeAndWritesNothing) {
  StartCharger({"--version-code", "6"});
  const auto edited =
      Cli("set '" + ShippedSet("Sample.T61") + "' p2.maxVoltage=29.2 restartDays=9 -o set");
  ASSERT_EQ(edited.status, 0) << edited.err;
  // The write also zeroes the charger's count of first phases.
  const std::string changes =
      "Writing changes these parameters on the charger:\nrestartDays: 30 -> 9\n"
      "p2.maxVoltage: 28.80 -> 29.20\nAlso different: counters.\n";

  const auto dryRun = Cli("write set.T61 --dry-run");
  ASSERT_EQ(dryRun.status, 0) << dryRun.err;
  EXPECT_EQ(dryRun.out, changes);
  // Asked without a terminal to answer on, the review counts as Cancel.
  const auto unanswered = Cli("write set.T61 --review");
  EXPECT_EQ(unanswered.status, 1);
  const auto unchanged = Cli("write '" + ShippedSet("Sample.T61") + "' --dry-run");
  EXPECT_EQ(unchanged.out,
            "The charger holds these parameters; writing changes other bytes of its page.\n"
            "Also different: counters.\n");
  // None of the dry runs or the cancelled review touched the charger's page.
  EXPECT_EQ(StopCharger(), Sample().page);

  StartCharger({"--version-code", "6"});
  const auto reviewed = Cli("--yes write set.T61 --review");
  ASSERT_EQ(reviewed.status, 0) << reviewed.err;
  EXPECT_EQ(reviewed.out, changes);
  EXPECT_EQ(StopCharger()[PageOffset::restartDays], 9);

  // A dry run only reads: without the PIN it runs where the write is refused.
  const auto made = RunCli(
      dir, "config make --address 3 --rights 31 --user 77 --pin 1357 --about a b c -o BATLINK.CFG");
  ASSERT_EQ(made.status, 0) << made.err;
  StartCharger({"--version-code", "6"});
  EXPECT_EQ(Cli("write set.T61 --dry-run").status, 0);
  // Status 3 is the rights refusal; the dry run above reads the same charger without it.
  EXPECT_EQ(Cli("--yes write set.T61").status, 3);
  StopCharger();
}

// Two refusals that leave the page byte for byte. The first is a file whose chargerType differs
// from the charger's. The second is a charger whose page fails the calibration checksum.
TEST_F(CliCharger, AWriteToAnotherTypeOrAnUnsoundChargerWritesNothing) {
  const auto other = Cli("set '" + ShippedSet("Sample.T61") + "' chargerType=3 -o other");
  ASSERT_EQ(other.status, 0) << other.err;
  StartCharger({});
  const auto refused = Cli("--yes write other.T61");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Write parameters to charger: Bad charger type #."),
            std::string::npos);
  EXPECT_EQ(StopCharger(), Sample().page);

  TParameters unsound = Sample();
  // Flipping one bit of byte 78 without calling UpdateChecks leaves the page failing the
  // calibration checksum that the write reports.
  unsound.page[78] ^= 0x01;
  SaveFile(unsound, dir.File("unsound.T61"));
  StartCharger({}, dir.File("unsound.T61"));
  const auto bad = Cli("--yes write '" + ShippedSet("Sample.T61") + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "Bad calibration data checksum\nWrite parameters to charger: Bad calibration data "
            "checksum\n");
  EXPECT_EQ(StopCharger(), unsound.page);
}

// Each of the six commands runs on a fresh charger for version codes 7 and 10. The message gives
// the firmware as 2 plus the two-digit code, so 7 gives v2.07 and 10 gives v2.10.
TEST_F(CliCharger, AChargerWhoseFirmwareIsRefusedGetsNothing) {
  // As in the window: the refusal comes on the fourth answer of an unsupported
  // version, and no command may go ahead before it.
  const std::string commands[] = {
      "read -o out",        "--yes write '" + ShippedSet("Sample.T61") + "'",
      "transfer -o out",    "--yes clear ah",
      "--yes clear status", "--yes erase"};
  for (const char* version : {"7", "10"}) {
    for (const std::string& command : commands) {
      StartCharger({"--version-code", version});
      const auto run = Cli(command);
      EXPECT_EQ(run.status, 1) << version << " " << command;
      EXPECT_NE(run.err.find("This version of the software package does not support the "
                             "charger\nwhich is connected to the PC.\n\n>>> Charger firmware: v2." +
                             std::string(std::string(version) == "7" ? "07" : "10")),
                std::string::npos)
          << version << " " << command << ": " << run.err;
      // Both read and transfer would create out.T61, so its absence shows that the refusal came
      // before any output.
      EXPECT_FALSE(std::filesystem::exists(dir.File("out.T61")));
      EXPECT_EQ(StopCharger(), Sample().page) << version << " " << command;
    }
  }
}

// The sample is written to a charger whose type byte is 0 or 40. The message names type 0 as "1=
// ---" and type 40 as "Invalid", and the page is left as it was.
TEST_F(CliCharger, AWriteToAChargerOfNoKnownTypeSaysWhy) {
  for (const int type : {0, 40}) {
    TPage page = Sample().page;
    page[PageOffset::chargerType] = static_cast<std::uint8_t>(type);
    // The raw page is passed to the simulator through --page, so its type byte is exactly the one
    // set here.
    WriteBytes(dir.File("page.bin"), {page.begin(), page.end()});
    StartCharger({}, dir.File("page.bin"));
    const auto run = Cli("--yes write '" + ShippedSet("Sample.T61") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Write parameters to charger: Bad charger type #. You are trying to send "
              "the parameters\nfor charger #2= TC-101 24V 17A to the \ncharger #" +
                  std::string(type == 0 ? "1= ---" : "Invalid") +
                  "!\nPlease select the proper charger type and review\nthe parameter "
                  "values before sending them to the charger.\n");
    EXPECT_EQ(StopCharger(), page);
  }
}

// transfer saves the whole sample page. clear ah followed by clear status zeroes bytes 82 to 240;
// fill's end is exclusive, so byte 241 is kept. Erasing that page gives the same bytes.
TEST_F(CliCharger, TransferClearAndErase) {
  StartCharger({"--version-code", "6"});
  ASSERT_EQ(Cli("transfer -o all").status, 0);
  TParameters all;
  LoadFile(all, dir.File("all.T61"));
  EXPECT_EQ(all.page, Sample().page);

  ASSERT_EQ(Cli("--yes clear ah").status, 0);
  ASSERT_EQ(Cli("--yes clear status").status, 0);
  TPage expected = Sample().page;
  std::fill(expected.begin() + 82, expected.begin() + 241, 0);
  EXPECT_EQ(StopCharger(), expected);

  StartCharger({});
  // Without --yes the erase needs a Yes from a terminal that is not there, so it exits 1 and
  // changes nothing.
  EXPECT_EQ(Cli("erase").status, 1);  // no terminal to say Yes on
  ASSERT_EQ(Cli("--yes erase").status, 0);
  EXPECT_EQ(StopCharger(), expected);
}

// No charger was started, so the link path does not exist and opening the port fails before any
// command is sent.
TEST_F(CliCharger, WithoutACharger) {
  const auto run = Cli("info");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batlink-cli: cannot open the serial port " + dir.File("charger-link") +
                         ": no such file or directory\n");
}

// Rights 3 leaves out the right 8 that writing needs, which the rights 31 from SetUp include. So
// erase, clear and write exit 3, read still succeeds, and the page is untouched.
TEST_F(CliCharger, RightsAreCheckedBeforeTheLineIsTouched) {
  ASSERT_EQ(
      RunCli(dir,
             "config make --address 3 --rights 3 --user 77 --pin 1357 --about a b c -o BATLINK.CFG")
          .status,
      0);
  StartCharger({});
  EXPECT_EQ(Cli("--yes erase").status, 3);
  EXPECT_EQ(Cli("--yes clear ah").status, 3);
  const auto write = Cli("--yes write '" + ShippedSet("Sample.T61") + "'");
  EXPECT_EQ(write.status, 3);
  EXPECT_EQ(write.err, "batlink-cli: refused: writing to the charger needs right 8 and the PIN\n");
  EXPECT_EQ(Cli("read -o r").status, 0);
  EXPECT_EQ(StopCharger(), Sample().page);
}

// With four seeds, at drop and flip rates of 0.002, a read is made both with the default retries
// and with --retries 0. Any read that succeeds must give the sample. Retries must get through more
// often than single tries, and at least one run must mention repeats.
TEST_F(CliCharger, RetriesGetThroughANoisyLineAndSaySo) {
  const TPage sample = Sample().page;
  int throughWithRetries = 0, throughOnce = 0, said = 0;
  for (int seed = 1; seed <= 4; ++seed) {
    for (const bool once : {false, true}) {
      StartCharger({"--version-code", "5", "--drop", "0.002", "--flip", "0.002", "--seed",
                    std::to_string(seed)});
      // Removing the last run's file means a success can only be judged on the file this read
      // produced.
      std::filesystem::remove(dir.File("read.T61"));
      const auto read = Cli(std::string(once ? "--retries 0 " : "") + "read -o read");
      if (read.status == 0) {
        TParameters got;
        ASSERT_EQ(LoadFile(got, dir.File("read.T61")), TLoadResult::ok);
        EXPECT_EQ(got.page, sample);
        // The conditional picks which counter to increment.
        ++(once ? throughOnce : throughWithRetries);
      }
      if (read.err.find("repeated \u2014 check the cable") != std::string::npos) ++said;
      EXPECT_EQ(StopCharger(), sample);
    }
  }
  EXPECT_GT(throughWithRetries, throughOnce);
  EXPECT_GT(said, 0);
  // A retry count of 99 ends with status 2, unlike the 1 of a missing port.
  EXPECT_EQ(Cli("--retries 99 info").status, 2);
}

// Six seeds alternate rates of 0.002 (odd) and 0.0005 (even) for dropped and corrupted bytes. A
// read or write may fail, but a failed read saves no file, the source file is never changed, and
// every charger byte is either old or intended.
TEST_F(CliCharger, ANoisyLineNeverGivesWrongBytes) {
  const TPage sample = Sample().page;
  const auto edited = Cli("set '" + ShippedSet("Sample.T61") + "' p2.maxCurrent=5 -o set");
  ASSERT_EQ(edited.status, 0);
  int succeeded = 0, failed = 0;
  for (int seed = 1; seed <= 6; ++seed) {
    // Odd seeds get the higher rate.
    const std::string rate = seed % 2 ? "0.002" : "0.0005";
    StartCharger(
        {"--version-code", "6", "--drop", rate, "--corrupt", rate, "--seed", std::to_string(seed)});
    std::filesystem::remove(dir.File("read.T61"));
    const auto read = Cli("read -o read");
    if (read.status == 0) {
      TParameters got;
      ASSERT_EQ(LoadFile(got, dir.File("read.T61")), TLoadResult::ok);
      EXPECT_EQ(got.page, sample);
      ++succeeded;
    } else {
      EXPECT_EQ(read.status, 1);
      EXPECT_FALSE(read.err.empty());
      EXPECT_FALSE(std::filesystem::exists(dir.File("read.T61")));
      ++failed;
    }
    const auto set = ReadBytes(dir.File("set.T61"));
    const auto write = Cli("--yes write set.T61");
    // The write only reads set.T61, so the file must keep its bytes whatever the line did.
    EXPECT_EQ(ReadBytes(dir.File("set.T61")), set);
    const TPage charger = StopCharger();
    TParameters written;
    ASSERT_EQ(LoadFile(written, dir.File("set.T61")), TLoadResult::ok);
    const TPage intended = IntendedPage(written, sample, 6, 189);
    if (write.status == 0) {
      for (int i = 0; i < 80; ++i) {
        // Bytes 74 to 78 keep the charger's old values on a write, so only 0 to 73 and 79 are
        // compared with the intended page.
        if (i < 74 || i > 78) {
          EXPECT_EQ(charger[i], intended[i]) << i;
        }
      }
      ++succeeded;
    } else {
      EXPECT_NE(write.err.find("Write parameters to charger"), std::string::npos) << write.err;
      ++failed;
    }
    // Whatever happened, every byte of the charger is its old one or the one
    // meant for it: a damaged answer never turns into a damaged byte.
    for (int i = 0; i < 256; ++i)
      EXPECT_TRUE(charger[i] == sample[i] || charger[i] == intended[i]) << i;
  }
  // Prints the tally for the log; the test only needs one success among the twelve commands.
  std::cout << "noisy line: " << succeeded << " commands succeeded, " << failed << " failed\n";
  EXPECT_GT(succeeded, 0);
}

}  // namespace

namespace {

// A dry run or review applies every check of the write: what would be
// refused is said, with exit 1, and nothing is written.
TEST_F(CliCharger, ADryRunSaysWhenTheWriteWouldBeRefused) {
  // There are three refused cases: a type mismatch, a set with phases=4, and the sample written to
  // a charger whose type byte is 30.
  ASSERT_EQ(Cli("set '" + ShippedSet("Sample.T61") + "' chargerType=3 -o other").status, 0);
  ASSERT_EQ(Cli("set '" + ShippedSet("Sample.T61") + "' phases=4 -o undefined").status, 0);
  TPage unknown = Sample().page;
  unknown[PageOffset::chargerType] = 30;
  WriteBytes(dir.File("unknown.bin"), {unknown.begin(), unknown.end()});
  const struct {
    const char* file;
    std::string page;
    const char* reason;
  } cases[] = {
      {"other.T61", "", "Bad charger type #."},
      {"undefined.T61", "", "Phase 4 has no valid switch condition"},
      {"'SAMPLE'", dir.File("unknown.bin"), "charger #Invalid!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = c.file;
    // The 'SAMPLE' marker is replaced here by the quoted path of the shipped set.
    if (file == "'SAMPLE'") file = "'" + ShippedSet("Sample.T61") + "'";
    StartCharger({"--version-code", "6"}, c.page);
    // Starting and stopping once gives the page as the simulator saves it. A second start from the
    // same page is what both modes must leave unchanged.
    const TPage before = StopCharger();
    StartCharger({"--version-code", "6"}, c.page);
    for (const char* mode : {"--dry-run", "--review"}) {
      const auto run = Cli("--yes write " + file + " " + mode);
      EXPECT_EQ(run.status, 1) << mode;
      // The reason may be printed on either stream, so both are searched.
      EXPECT_NE((run.out + run.err).find(c.reason), std::string::npos)
          << mode << run.out << run.err;
    }
    EXPECT_EQ(StopCharger(), before);
  }
}

// A set the charger type's limits change: asked as the window asks, and with
// --yes written only given --accept-limits.
TEST_F(CliCharger, ALimitedSetIsWrittenOnlyWhenAccepted) {
  // UpdateChecks refreshes the file's checks after the edit, so only the type's limit objects to
  // the file.
  TParameters over = Sample();
  over.page[PageOffset::maxVoltage] = 255;  // above the type's limit
  over.UpdateChecks();
  ASSERT_EQ(SaveFile(over, dir.File("over.T61")), 0);
  StartCharger({"--version-code", "6"});
  // With --yes alone, the limit question counts as unanswered. The run exits 1 after listing the
  // limited values, and the charger keeps the sample.
  const auto refused = Cli("--yes write over.T61");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Parameters have been limited to max./min. values allowed for this "
                             "charger\n\nMax. voltage [V]: "),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("Write the limited parameters to the charger?"), std::string::npos);
  EXPECT_EQ(StopCharger(), Sample().page);

  StartCharger({"--version-code", "6"});
  const auto accepted = Cli("--yes write over.T61 --accept-limits");
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  // With --accept-limits, the write goes ahead with the limited value instead of 255.
  EXPECT_NE(StopCharger()[PageOffset::maxVoltage], 255);
}

// Every write that goes ahead keeps what the charger held; a refused one keeps
// nothing; clear and erase keep the counters they zero.
TEST_F(CliCharger, TheHistoryKeepsWhatWritesAndClearsReplace) {
  // The history database sits in the test folder. A refused write adds nothing, a write adds
  // before-write and write, and a clear adds before-clear.
  const std::string history = "--history '" + dir.File("history.sqlite") + "' ";
  ASSERT_EQ(Cli("set '" + ShippedSet("Sample.T61") + "' chargerType=3 -o other").status, 0);
  StartCharger({"--version-code", "6"});
  EXPECT_EQ(Cli(history + "--yes write other.T61").status, 1);
  EXPECT_EQ(Cli(history + "--yes write '" + ShippedSet("Sample.T61") + "'").status, 0);
  EXPECT_EQ(Cli(history + "--yes clear ah").status, 0);
  StopCharger();
  const auto listed = Cli(history + "history");
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> actions;
  // The names are collected in a fixed order, so the vector comparison only checks that each
  // appears.
  for (const char* action : {"before-clear", "write", "before-write"})
    if (listed.out.find(action) != std::string::npos) actions.push_back(action);
  EXPECT_EQ(actions, (std::vector<std::string>{"before-clear", "write", "before-write"}))
      << listed.out;
  // Newest first: the counters before the clear, the write, what it replaced.
  EXPECT_LT(listed.out.find("before-clear"), listed.out.find(" write"));
  EXPECT_LT(listed.out.find(" write"), listed.out.find("before-write"));
  // Every entry, the write's too, gives the firmware as the charger reported it, revision and all.
  const auto json = Cli(history + "history --json");
  std::vector<std::string> firmware;
  // The key text is 13 characters long, so the search for the closing quote starts at the value.
  // Each piece runs from the key to the end of its value.
  for (auto at = json.out.find("\"firmware\": \""); at != std::string::npos;
       at = json.out.find("\"firmware\": \"", at + 1))
    firmware.push_back(json.out.substr(at, json.out.find('"', at + 13) - at));
  ASSERT_EQ(firmware.size(), 3u) << json.out;
  // All three entries must report identical firmware text.
  EXPECT_EQ(firmware[0], firmware[1]);
  EXPECT_EQ(firmware[1], firmware[2]);
}

// clear, erase and write name the charger, and --serial refuses any other.
TEST_F(CliCharger, ScriptsNameTheCharger) {
  // The simulated charger reports serial 4660. Naming 4386 makes clear, erase and write exit 1 and
  // leave the page unchanged, while naming 4660 lets them run and report the charger.
  StartCharger({"--version-code", "6"});
  const auto other = Cli("--yes clear ah --serial 4386");
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("serial 4660, is not charger 4386"), std::string::npos) << other.err;
  EXPECT_EQ(Cli("--yes erase --serial 4386").status, 1);
  EXPECT_EQ(Cli("--yes write '" + ShippedSet("Sample.T61") + "' --serial 4386").status, 1);
  EXPECT_EQ(StopCharger(), Sample().page);

  StartCharger({"--version-code", "6"});
  const auto cleared = Cli("--yes clear ah --serial 4660");
  EXPECT_EQ(cleared.status, 0) << cleared.err;
  EXPECT_NE((cleared.out + cleared.err).find("Ah counters of charger 4660 cleared"),
            std::string::npos)
      << cleared.out << cleared.err;
  EXPECT_EQ(StopCharger()[PageOffset::ahTotal], 0);

  StartCharger({"--version-code", "6"});
  const auto erased = Cli("--yes erase --serial 4660");
  EXPECT_EQ(erased.status, 0) << erased.err;
  EXPECT_NE((erased.out + erased.err).find("All counters of charger 4660 erased"),
            std::string::npos)
      << erased.out << erased.err;
  StopCharger();
}

// A charger of every type whose battery type byte is beyond 16 and whose phase
// 1 has no load time limit: read, its set is saved as the command line shows it
// (a type without options keeps battery type 16, phase 1 is timed); a file of
// the same page is dumped as shown and written as shown.
TEST_F(CliCharger, SetsAreShownSavedAndWrittenAsThePageShowsThem) {
  // This is the dump key of phase 1's options cell, used below to read that cell's text.
  const int phaseOneOptions = CellField(1, kOptionsRow);
  // For every charger type, the page gets that type, battery type 40 and no phase 1 load time
  // limit. SelectTypeRecord and UpdateChecks make the file consistent. Types from
  // kFirstTypeWithOptions on keep 40, and earlier types are shown and saved with 15 and a timed
  // phase 1.
  for (int type = 0; type < kChargerTypeCount; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    TParameters held = Sample();
    held.page[PageOffset::chargerType] = static_cast<std::uint8_t>(type);
    held.page[PageOffset::batteryType] = 40;
    held.page[PhaseOffset(0, PhaseByte::flags)] &= ~PhaseFlag::loadTimeLimit;
    held.SelectTypeRecord();
    held.UpdateChecks();
    ASSERT_EQ(SaveFile(held, dir.File("held.T61")), kFileOk);
    const bool options = type >= kFirstTypeWithOptions;
    const std::uint8_t battery = options ? 40 : 15;
    const auto expectShown = [&](const TPage& page, const std::string& what) {
      EXPECT_EQ(page[PageOffset::batteryType], battery) << what;
      EXPECT_TRUE(page[PhaseOffset(0, PhaseByte::flags)] & PhaseFlag::loadTimeLimit) << what;
    };

    const auto dump = Cli("dump --json held.T61");
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Field 5 shows the battery type byte plus one: 41 for 40, and 16 for 15.
    EXPECT_NE(dump.out.find(std::string("\"5\": \"") + (options ? "41" : "16") + "\""),
              std::string::npos)
        << dump.out;
    const std::string options1 = "\"" + std::to_string(phaseOneOptions) + "\": \"";
    const auto value = dump.out.find(options1) + options1.size();
    // The phase 1 options text must contain " R1 ", the mark of a timed phase.
    EXPECT_NE(dump.out.substr(value, dump.out.find('"', value) - value).find(" R1 "),
              std::string::npos)
        << dump.out;

    StartCharger({"--version-code", "6"}, dir.File("held.T61"));
    const auto read = Cli("read -o read");
    ASSERT_EQ(read.status, 0) << read.err;
    TParameters saved;
    ASSERT_EQ(LoadFile(saved, dir.File("read.T61")), TLoadResult::ok);
    expectShown(saved.page, "saved");
    // --accept-limits lets the write go ahead if the type's limits change any value.
    const auto written = Cli("--yes write held.T61 --accept-limits");
    EXPECT_EQ(written.status, 0) << written.err;
    const TPage single = StopCharger();
    expectShown(single, "written");
    // A fleet takes the set as the single write does and writes the same bytes.
    StartCharger({"--version-code", "6"}, dir.File("held.T61"));
    // A fleet write on the same link must leave exactly the bytes of the single write.
    const auto fleet =
        RunCli(dir, "--install-dir . --yes fleet write held.T61 --accept-limits --ports '" +
                        dir.File("charger-link") + "'");
    EXPECT_EQ(fleet.status, 0) << fleet.out << fleet.err;
    EXPECT_EQ(StopCharger(), single);
  }
}

}  // namespace
