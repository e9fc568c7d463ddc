#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "files/ParameterFile.h"
#include "session/ConfigLines.h"
#include "session/Configuration.h"

namespace fs = std::filesystem;

namespace {

class CliOutput : public ::testing::Test {
 protected:
  TTempDir dir;

  void SetUp() override {
    fs::copy_file(ShippedSet("New.T61"), dir.File("New.T61"));
    const auto made =
        RunCli(dir,
               "config make --address 5 --rights 31 --user 189 --pin 1 --about 'TAV service' "
               "'Road 1' '+1 555' -o BATLINK.CFG");
    ASSERT_EQ(made.status, 0) << made.err;
  }
};

// Output that never reached its file is a failure, never a success.
TEST_F(CliOutput, OutputThatCannotBeWrittenFails) {
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  for (const std::string& arguments : std::vector<std::string>{
           "dump " + sample, "dump --json " + sample, "report status " + sample,
           "report ah " + sample, "config show BATLINK.CFG", "--help", "set --help",
           "config keygen -o key"}) {
    const auto run = RunCli(dir, arguments, TCliSetup().Output("/dev/full"));
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.err, "batlink-cli: the output could not be written: No space left on device\n")
        << arguments;
  }
  // Nothing to print: nothing to fail.
  EXPECT_EQ(RunCli(dir, "--install-dir . new -o x", TCliSetup().Output("/dev/full")).status, 0);
}

TEST_F(CliOutput, CommandsThatAskSayTheyNeedYesWithoutATerminal) {
  for (const std::string command : {"write x.T61", "clear ah", "clear status", "erase"}) {
    const auto run = RunCli(dir, "--install-dir . --port /nonexistent " + command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err, "batlink-cli: " + command.substr(0, command.find(' ')) +
                           " asks before it changes the charger, and there is no terminal to ask "
                           "on: give --yes to answer Yes\n");
  }
}

// A script is told when an edit's text is no value, and nothing is saved; a
// value out of range is clamped as the window clamps it.
TEST_F(CliOutput, SetFailsOnTextsThatAreNoValue) {
  fs::copy_file(ShippedSet("Sample.T61"), dir.File("set.T61"));
  const auto before = ReadBytes(dir.File("set.T61"));
  const struct {
    const char* edit;
    const char* err;
  } cases[] = {
      {"p1.maxVoltage=28,8",
       "batlink-cli: p1.maxVoltage=28,8: not a number; p1.maxVoltage takes 20.00 to 33.00 V in "
       "steps of 0.10; nothing was saved\n"},
      {"phases=2147483648",
       "batlink-cli: phases=2147483648: not a whole number; phases takes 1 to 5; nothing was "
       "saved\n"},
      {"p1.timeLimit=:",
       "batlink-cli: p1.timeLimit=:: not a time; p1.timeLimit takes 0:01 to 36:00 (h:min, or "
       "minutes alone); nothing was saved\n"},
      {"maxVoltage=",
       "batlink-cli: maxVoltage=: not a number; maxVoltage takes 15.00 to 33.50 V "
       "in steps of 0.10; nothing was saved\n"},
  };
  for (const auto& c : cases) {
    const auto run =
        RunCli(dir, std::string("--install-dir . set set.T61 restartDays=2 '") + c.edit + "'");
    EXPECT_EQ(run.status, 2) << c.edit;
    EXPECT_EQ(run.err, std::string(c.err) + "(see batlink-cli --help)\n");
    EXPECT_EQ(ReadBytes(dir.File("set.T61")), before);
  }
  ASSERT_EQ(RunCli(dir, "--install-dir . set set.T61 maxVoltage=99").status, 0);
  TParameters saved;
  ASSERT_EQ(LoadFile(saved, dir.File("set.T61")), 0);
  EXPECT_EQ(saved.page[PageOffset::maxVoltage], saved.typeRecord->maxVoltageLimitCode);
}

// What the file holds cannot steer the terminal, and a PIN line that cannot be
// read is called damaged.
TEST_F(CliOutput, ConfigShowEscapesControlCharactersAndNamesADamagedPin) {
  const auto made = RunCli(dir,
                           "config make --address 5 --rights 1 --user 7 --pin 1 --about "
                           "\"$(printf 'TAV\\033[2J')\" \"$(printf 'a\\tb\\\\c')\" x -o odd.CFG");
  ASSERT_EQ(made.status, 0) << made.err;
  const auto shown = RunCli(dir, "config show odd.CFG");
  EXPECT_NE(shown.out.find("About line 1: TAV\\x1b[2J\nAbout line 2: a\\tb\\\\c\n"),
            std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("PIN: set (stored as a hash)\n"), std::string::npos);

  // Line 7 damaged: its check byte changed.
  std::string bytes = ReadText(dir.File("odd.CFG"));
  TConfigLineReader lines(bytes);
  for (int line = 1; line <= 7; ++line) lines.ReadLine();
  bytes[lines.Consumed() - 1] = static_cast<char>(bytes[lines.Consumed() - 1] + 1);
  WriteBytes(dir.File("odd.CFG"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_NE(RunCli(dir, "config show odd.CFG").out.find("PIN: damaged\n"), std::string::npos);
}

}  // namespace
