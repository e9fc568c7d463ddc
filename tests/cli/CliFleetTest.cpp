/*
 * Drives the command line's fleet commands against many simulated chargers at once and checks what
 * each charger holds afterwards. The fixture's SetUp writes a BATLINK.CFG with address 3, rights
 * 31, user 189 and PIN 1357 into a temporary install folder. Each test starts chargers, whose
 * links Ports() joins in start order, and runs `fleet info`, `read` or `write` through Cli(). It
 * then calls StopFleet(), which returns the pages in the same order, and compares them with
 * IntendedPage() or the untouched starting page. HistoryEntries() reads back what each run
 * recorded as (serial, action) pairs.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "files/ParameterFile.h"
#include "support/SimulatedChargers.h"
#include "support/WriteFixture.h"

namespace {

namespace fs = std::filesystem;

// Size of a full fleet: StartFleet() gives these chargers serials 5000 to 5015, and the tests
// count files, results and history entries against it.
constexpr int kFleetSize = 16;

// An install folder with many virtual chargers, each on its own
// pseudo-terminal with a serial number of its own, and the command line
// talking to all of them at once.
class CliFleet : public ::testing::Test {
 protected:
  using TCharger = TSimulatedChargers::TCharger;
  // Declared before `simulated` because members are built in declaration order and `simulated` is
  // constructed from `dir`; `chargers` likewise must come after `simulated`, since it refers into
  // it.
  TTempDir dir;
  TSimulatedChargers simulated{dir};
  std::vector<TCharger>& chargers = simulated.chargers;

  // Runs without --install-dir so the configuration lands in the temporary folder itself, which
  // Cli() then names as the install folder with `--install-dir .`.
  void SetUp() override {
    const auto made = RunCli(dir,
                             "config make --address 3 --rights 31 --user 189 --pin 1357 "
                             "--about 'TAV service' 'Road 1' '+1 555' -o BATLINK.CFG");
    ASSERT_EQ(made.status, 0) << made.err;
  }

  static TParameters Sample() { return TSimulatedChargers::Sample(); }
  static TPage ChargerPage(unsigned serial, bool otherType = false) {
    return TSimulatedChargers::ChargerPage(serial, otherType);
  }
  // Starts one more charger; its port is the next of Ports().
  void StartCharger(const TPage& page,
                    const std::vector<std::string>& options = {"--version-code", "6"}) {
    simulated.Start(page, "3", options);
  }

  // Serials count up from 5000, so charger i has serial 5000 + i and sits at index i of `chargers`
  // and of the pages StopFleet() returns.
  void StartFleet(int count = kFleetSize) {
    for (int i = 0; i < count; ++i) StartCharger(ChargerPage(5000 + i));
  }

  std::vector<TPage> StopFleet() { return simulated.Stop(); }

  // Joins the links with commas in start order, e.g. links a, b, c give "a,b,c"; with no charger
  // started the result is empty.
  std::string Ports() const {
    std::string ports;
    for (const TCharger& charger : chargers) ports += (ports.empty() ? "" : ",") + charger.link;
    return ports;
  }

  // Every fleet command runs against the configuration SetUp() wrote, because the install folder
  // is the temporary one.
  TCliRun Cli(const std::string& arguments, const TCliSetup& setup = {}) {
    return RunCli(dir, "--install-dir . " + arguments, setup);
  }

  // The history's entries as (serial, action), from history --json.
  std::multiset<std::pair<std::string, std::string>> HistoryEntries() {
    // A multiset compares entries without regard to listing order but still counts duplicates, so
    // two reads of one charger must show up as two entries.
    const auto listed = Cli("history --json");
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::multiset<std::pair<std::string, std::string>> entries;
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(listed.out))
                                 .object()["entries"]
                                 .toArray();
    for (const auto& entry : array)
      entries.insert({entry.toObject()["serial"].toString().toStdString(),
                      entry.toObject()["action"].toString().toStdString()});
    return entries;
  }

  // Text that is not a JSON object yields an empty object, so a later field check fails instead of
  // the parse throwing.
  static QJsonObject Json(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
};

TEST_F(CliFleet, ReadsEveryChargerIntoAFileOfItsSerialNumberAndNeverWritesOver) {
  StartFleet();
  // The output has one line per charger and the summary "16 read" on a line of its own, hence the
  // newlines around it in the search.
  const auto first = Cli("fleet read -o out --ports " + Ports());
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("\n16 read\n"), std::string::npos) << first.out;
  for (int i = 0; i < kFleetSize; ++i) {
    const std::string file = dir.File("out/" + std::to_string(5000 + i) + ".T61");
    TParameters read;
    ASSERT_EQ(LoadFile(read, file), TLoadResult::ok) << file;
    EXPECT_EQ(read.page, chargers[static_cast<std::size_t>(i)].page) << file;
    // Each charger's line shows its link, serial, charger type and firmware, separated by two
    // spaces.
    EXPECT_NE(first.out.find(chargers[static_cast<std::size_t>(i)].link + "  " +
                             std::to_string(5000 + i) + "  TC-101 24V 17A  2.06"),
              std::string::npos)
        << first.out;
  }
  // Keeps the first file's bytes so the second read can be shown to leave them as they were.
  const auto firstFiles = ReadBytes(dir.File("out/5000.T61"));
  // One history entry per charger.
  std::multiset<std::pair<std::string, std::string>> expected;
  for (int i = 0; i < kFleetSize; ++i) expected.insert({std::to_string(5000 + i), "read"});
  EXPECT_EQ(HistoryEntries(), expected);

  // The same chargers again the same day: a second file each, the first kept.
  const auto second = Cli("fleet read -o out --ports " + Ports());
  ASSERT_EQ(second.status, 0) << second.err;
  for (int i = 0; i < kFleetSize; ++i)
    EXPECT_TRUE(fs::exists(dir.File("out/" + std::to_string(5000 + i) + "-2.T61"))) << i;
  EXPECT_EQ(ReadBytes(dir.File("out/5000.T61")), firstFiles);
  // Exactly two files per charger, 32 in all, so nothing else was written into the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("out")), fs::directory_iterator()),
            2 * kFleetSize);

  StopFleet();
}

TEST_F(CliFleet, WritesTheSetToEveryChargerExactly) {
  StartFleet();
  ASSERT_EQ(
      Cli("set '" + ShippedSet("Sample.T61") + "' p2.maxVoltage=29.2 restartDays=9 -o set").status,
      0);
  TParameters set;
  ASSERT_EQ(LoadFile(set, dir.File("set.T61")), TLoadResult::ok);

  // --yes answers the single confirmation; without it and with no terminal the write is refused.
  const auto written = Cli("--yes fleet write set.T61 --json --ports " + Ports());
  ASSERT_EQ(written.status, 0) << written.out << written.err;
  const QJsonObject json = Json(written.out);
  EXPECT_EQ(json["summary"].toObject()["text"].toString(), "16 written") << written.out;
  const QJsonArray results = json["chargers"].toArray();
  ASSERT_EQ(results.size(), kFleetSize);
  for (int i = 0; i < kFleetSize; ++i) {
    const QJsonObject result = results[i].toObject();
    // Results come in the order of --ports, so result i belongs to charger i.
    EXPECT_EQ(result["port"].toString().toStdString(), chargers[static_cast<std::size_t>(i)].link);
    EXPECT_EQ(result["serial"].toString().toStdString(), std::to_string(5000 + i));
    EXPECT_EQ(result["chargerType"].toString(), "TC-101 24V 17A");
    EXPECT_EQ(result["result"].toString(), "ok");
    EXPECT_TRUE(result["retries"].isDouble());
    // Retries are given as a number, and a write names no file, unlike a read.
    EXPECT_TRUE(result["file"].isNull());
  }
  const auto pages = StopFleet();
  for (int i = 0; i < kFleetSize; ++i) {
    const TPage& before = chargers[static_cast<std::size_t>(i)].page;
    // 6 and 189 match the chargers' --version-code and the configured --user.
    EXPECT_EQ(pages[static_cast<std::size_t>(i)], IntendedPage(set, before, 6, 189)) << i;
  }
  // Each write records two entries per charger: the page before the write, then the write itself.
  std::multiset<std::pair<std::string, std::string>> expected;
  for (int i = 0; i < kFleetSize; ++i) {
    expected.insert({std::to_string(5000 + i), "before-write"});
    expected.insert({std::to_string(5000 + i), "write"});
  }
  EXPECT_EQ(HistoryEntries(), expected);
}

// A refused firmware, a dead port and a charger of another type than the set
// come out on their own, each saying why; the others are written.
TEST_F(CliFleet, AMixedFleetWritesTheGoodChargersAndSaysWhyForTheOthers) {
  // Three good chargers (5000 to 5002), one whose version code 7 is refused, one of another type
  // (6002) and a port with no device behind it: six results.
  StartFleet(3);
  StartCharger(ChargerPage(6001), {"--version-code", "7"});
  StartCharger(ChargerPage(6002, true));
  const std::string dead = dir.File("no-such-port");
  WriteBytes(dir.File("ports.txt"), {});
  {
    // The list file holds a comment line, a blank line and a path padded with spaces; the run
    // reads exactly six ports from it, so these lines are skipped and the padding is trimmed.
    std::string list = "# the bench\n\n";
    for (const TCharger& charger : chargers) list += charger.link + "\n";
    list += "  " + dead + "  \n";
    WriteBytes(dir.File("ports.txt"), {list.begin(), list.end()});
  }
  const auto run =
      Cli("--yes fleet write '" + ShippedSet("Sample.T61") + "' --json --ports-from ports.txt");
  // Any charger not written makes the run end with status 1, even though three succeeded.
  EXPECT_EQ(run.status, 1) << run.err;
  const QJsonObject json = Json(run.out);
  const QJsonObject summary = json["summary"].toObject();
  // The summary counts per outcome: 3 ok, the firmware and the type refusals together as 2
  // refused, and the dead port as not answering.
  EXPECT_EQ(summary["text"].toString(), "3 written, 2 refused, 1 not answering") << run.out;
  EXPECT_EQ(summary["ok"].toInt(), 3);
  const QJsonArray results = json["chargers"].toArray();
  ASSERT_EQ(results.size(), 6) << run.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i].toObject()["result"].toString(), "ok");

  const QJsonObject firmware = results[3].toObject();
  EXPECT_EQ(firmware["result"].toString(), "refused");
  EXPECT_NE(firmware["message"].toString().toStdString().find(
                "This version of the software package does not support the charger"),
            std::string::npos)
      << run.out;
  const QJsonObject otherType = results[4].toObject();
  EXPECT_EQ(otherType["result"].toString(), "refused");
  EXPECT_EQ(otherType["serial"].toString(), "6002");
  EXPECT_NE(otherType["message"].toString().toStdString().find("Bad charger type #."),
            std::string::npos)
      << run.out;
  // A port that cannot be opened has no serial, so `serial` is null and the result is "failed".
  const QJsonObject deadPort = results[5].toObject();
  EXPECT_EQ(deadPort["port"].toString().toStdString(), dead);
  EXPECT_EQ(deadPort["result"].toString(), "failed");
  EXPECT_TRUE(deadPort["serial"].isNull());
  EXPECT_NE(deadPort["message"].toString().toStdString().find("cannot open the serial port"),
            std::string::npos);

  const auto pages = StopFleet();
  const TParameters sample = Sample();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(pages[static_cast<std::size_t>(i)],
              IntendedPage(sample, chargers[static_cast<std::size_t>(i)].page, 6, 189));
  // The two refused chargers keep their starting page byte for byte.
  for (int i = 3; i < 5; ++i)
    EXPECT_EQ(pages[static_cast<std::size_t>(i)], chargers[static_cast<std::size_t>(i)].page);
}

TEST_F(CliFleet, ADryRunShowsEachChargersChangesAndWritesNothing) {
  StartFleet(4);
  StartCharger(ChargerPage(6002, true));
  ASSERT_EQ(Cli("set '" + ShippedSet("Sample.T61") + "' restartDays=9 -o set").status, 0);
  // --dry-run needs no --yes; the refusal of charger 6002 still makes the run end with status 1.
  const auto run = Cli("fleet write set.T61 --dry-run --ports " + Ports());
  EXPECT_EQ(run.status, 1) << run.err;
  std::size_t shown = 0;
  // Counts every occurrence, moving one character past each hit, so each of the four good chargers
  // must show its change exactly once.
  for (auto at = run.out.find("restartDays: 30 -> 9\n"); at != std::string::npos;
       at = run.out.find("restartDays: 30 -> 9\n", at + 1))
    ++shown;
  EXPECT_EQ(shown, 4u) << run.out;
  // The charger of another type: why the write would be refused, on its line.
  EXPECT_NE(run.out.find(chargers[4].link + "  6002"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("refused  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The write would be refused: Bad charger type #."), std::string::npos)
      << run.out;
  // The summary of a dry run says "reviewed" for the chargers that would be written.
  EXPECT_NE(run.out.find("\n4 reviewed, 1 refused\n"), std::string::npos) << run.out;
  const auto pages = StopFleet();
  // A dry run leaves every charger's page as it was.
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], chargers[i].page);
}

// The one question of a fleet write, asked on a terminal, and nothing written
// where nobody can answer it.
TEST_F(CliFleet, TheWriteIsAskedOnceForTheWholeFleet) {
  StartFleet(3);
  // With no --yes and no terminal to ask on, nothing is written and the error tells to give --yes.
  const auto unanswered = Cli("fleet write '" + ShippedSet("Sample.T61") + "' --ports " + Ports());
  EXPECT_EQ(unanswered.status, 1);
  EXPECT_NE(unanswered.err.find("give --yes"), std::string::npos) << unanswered.err;

  // On a terminal: asked once, naming the set, how many chargers and their ports.
  WriteBytes(dir.File("answer"), {'y', '\n'});
  // `script` runs the command under a pseudo-terminal so that it asks; "y" comes from the answer
  // file, and the question and output are captured in "asked". The XDG folders keep its
  // configuration and data inside the temporary folder.
  const std::string command =
      "script -qec \"cd '" + dir.Path().string() + "' && XDG_CONFIG_HOME='" + dir.File(".config") +
      "' XDG_DATA_HOME='" + dir.File(".data") +
      "' '" BATLINK_CLI "' --install-dir . fleet write '" + ShippedSet("Sample.T61") +
      "' --ports " + Ports() + "\" /dev/null <'" + dir.File("answer") + "' >'" + dir.File("asked") +
      "' 2>&1";
  std::system(command.c_str());
  const std::string asked = ReadText(dir.File("asked"));
  const std::string question =
      "Write parameters to charger: Write the parameters of " + ShippedSet("Sample.T61") +
      " (TC-101 24V 17A, read from charger 4660) to the 3 chargers on " + chargers[0].link + ", " +
      chargers[1].link + ", " + chargers[2].link + "? [y/N]";
  // The question lists the ports in start order, joined by ", ".
  const auto at = asked.find(question);
  EXPECT_NE(at, std::string::npos) << asked;
  // Searching again past the first hit proves the question is asked once for all three chargers.
  EXPECT_EQ(asked.find(question, at + 1), std::string::npos) << asked;
  EXPECT_NE(asked.find("3 written"), std::string::npos) << asked;
  const auto pages = StopFleet();
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pages[i], IntendedPage(Sample(), chargers[i].page, 6, 189));
}

// The fleet's rights and PIN are the single command's, checked once before
// any charger is touched.
TEST_F(CliFleet, TheAccessRulesAndThePinHoldForTheWholeFleet) {
  StartFleet(2);
  // Replaces the configuration from SetUp() with one whose user is 1234, keeping rights 31 and PIN
  // 1357.
  ASSERT_EQ(RunCli(dir,
                   "config make --address 3 --rights 31 --user 1234 --pin 1357 "
                   "--about 'TAV service' 'Road 1' '+1 555' -o BATLINK.CFG")
                .status,
            0);
  const std::string write = "fleet write '" + ShippedSet("Sample.T61") + "' --ports " + Ports();
  const auto withoutPin = Cli("--yes " + write);
  // Status 3 is a refusal by the access rules; stdout stays empty, so no charger line was printed
  // before the PIN check.
  EXPECT_EQ(withoutPin.status, 3);
  EXPECT_NE(withoutPin.err.find("refused: writing to the charger needs"), std::string::npos)
      << withoutPin.err;
  EXPECT_EQ(withoutPin.out, "");
  const auto wrongPin = Cli("--yes --pin 1111 " + write);
  EXPECT_EQ(wrongPin.status, 3);

  // Identifying chargers needs no PIN under this configuration.
  const auto info = Cli("fleet info --ports " + Ports());
  EXPECT_EQ(info.status, 0) << info.err;
  // Plain lines where the output is no terminal: one per charger, then the summary.
  EXPECT_EQ(info.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(info.err.find('\x1b'), std::string::npos);
  // Two charger lines plus the summary line give three newlines.
  EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), 3) << info.out;
  EXPECT_NE(info.out.find(chargers[1].link + "  5001  TC-101 24V 17A  2.06"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("\n2 identified\n"), std::string::npos) << info.out;

  const auto withPin = Cli("--yes --pin 1357 " + write);
  EXPECT_EQ(withPin.status, 0) << withPin.err;
  const auto pages = StopFleet();
  // The written pages now carry user 1234, the one of the new configuration.
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pages[i], IntendedPage(Sample(), chargers[i].page, 6, 1234));
}

TEST_F(CliFleet, BadArgumentsAreRefusedBeforeAnyChargerIsTouched) {
  StartFleet(1);
  const std::string port = chargers[0].link;
  // Each bad command line must end with status 2, print its message on stderr and nothing on
  // stdout.
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"fleet info", "fleet takes the ports in --ports or --ports-from"},
      {"fleet info --ports " + port + "," + port, "the port " + port + " is given twice"},
      {"fleet info --ports " + port + ",", "--ports has an empty port name"},
      {"fleet info --ports " + port + " --bogus", "unknown option --bogus"},
      {"fleet info --ports-from missing.txt", "the list of ports missing.txt cannot be read"},
      {"fleet read --ports " + port, "fleet read takes -o DIR"},
      {"fleet info -o out --ports " + port, "-o goes with fleet read"},
      {"fleet write --ports " + port, "fleet write takes a parameter file"},
      {"fleet info --dry-run --ports " + port, "--dry-run and --accept-limits go with fleet write"},
      {"fleet erase --ports " + port, "fleet takes info, read or write, not erase"},
      {"fleet", "fleet takes info, read or write"},
      {"--port " + port + " fleet info --ports " + port, "not --port"},
  };
  for (const auto& c : cases) {
    const auto run = Cli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  // No case created the output folder, and the one charger kept its page, so every refusal came
  // before any work.
  EXPECT_FALSE(fs::exists(dir.File("out")));
  EXPECT_EQ(StopFleet()[0], chargers[0].page);
}

}  // namespace
