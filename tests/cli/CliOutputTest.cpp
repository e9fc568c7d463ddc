#include <gtest/gtest.h>
#include <sys/stat.h>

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
               "config make --address 5 --rights 31 --user 189 --pin 1357 --about 'TAV service' "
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
  const auto clamped = RunCli(dir, "--install-dir . set set.T61 maxVoltage=99");
  ASSERT_EQ(clamped.status, 0);
  EXPECT_EQ(clamped.err, "batlink-cli: maxVoltage: 99 is above the limit; kept 33.50\n");
  TParameters saved;
  ASSERT_EQ(LoadFile(saved, dir.File("set.T61")), TLoadResult::ok);
  EXPECT_EQ(saved.page[PageOffset::maxVoltage], saved.typeRecord->maxVoltageLimitCode);
}

// A value is never changed without a word: a negative number is refused, a
// value outside the limits is kept at the limit and said on stderr, or, with
// --strict, refused; a refused edit saves nothing.
TEST_F(CliOutput, SetSaysWhatItKeptAndStrictRefusesIt) {
  fs::copy_file(ShippedSet("Sample.T61"), dir.File("set.T61"));
  const auto before = ReadBytes(dir.File("set.T61"));
  const struct {
    const char* arguments;
    int status;
    const char* err;  // the start of stderr
  } cases[] = {
      {"p1.timeLimit=-1", 2, "batlink-cli: p1.timeLimit=-1: a negative number; "},
      {"'p2.condition=-5 Ah'", 2, "batlink-cli: a condition is off, Kx"},
      {"maxVoltage=-1", 2, "batlink-cli: maxVoltage=-1: a negative number; "},
      {"--strict battTempMax=1000", 2,
       "batlink-cli: battTempMax=1000: outside the limits; battTempMax takes "},
      {"--strict phases=0", 2, "batlink-cli: phases=0: outside the limits; phases takes 1 to 5"},
      {"--strict p1.maxVoltage=9999", 2, "batlink-cli: p1.maxVoltage=9999: outside the limits; "},
      {"battTempMax=1000 phases=0", 0,
       "batlink-cli: battTempMax: 1000 is above the limit; kept 70\n"
       "batlink-cli: phases: 0 is below the limit; kept 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::copy_file(ShippedSet("Sample.T61"), dir.File("set.T61"),
                  fs::copy_options::overwrite_existing);
    const auto run = RunCli(dir, std::string("--install-dir . set set.T61 ") + c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("set.T61")) == before, c.status != 0);
  }
}

// Every command that writes a file refuses a target that is no file it may
// write over, says why, and leaves it as it is; where ".T61" is added to the
// name, it says which file it wrote.
TEST_F(CliOutput, OutputFilesThatAreNoWritableFileAreRefused) {
  fs::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  WriteBytes(dir.File("kept.T61"), {1, 2, 3});
  fs::permissions(dir.File("kept.T61"), fs::perms::owner_read);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  const std::vector<std::string> commands = {
      "new -o ",
      "set " + sample + " restartDays=3 -o ",
      "export " + sample + " -o ",
      "import set.json -o ",
      "--history h.sqlite history export 1 -o ",
      "--port /nonexistent read -o ",
      "--port /nonexistent transfer -o ",
      "config make --address 5 --rights 1 --user 7 --pin 1357 --about a b c -o ",
  };
  const struct {
    std::string target;
    fs::file_type type;
    const char* reason;
  } targets[] = {
      {"folder", fs::file_type::directory, "folder is a folder, not a file"},
      {"pipe", fs::file_type::fifo, "pipe is a pipe, not a file"},
      {"/dev/full", fs::file_type::character, "/dev/full is a device, not a file"},
      {"kept.T61", fs::file_type::regular, "kept.T61 is read-only"},
  };
  for (const auto& command : commands) {
    for (const auto& t : targets) {
      SCOPED_TRACE(command + t.target);
      if (!fs::exists(t.target)) continue;
      const auto run = RunCli(dir, "--install-dir . " + command + t.target);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(t.reason), std::string::npos) << run.err;
      EXPECT_EQ(fs::status(t.target).type(), t.type);
      EXPECT_FALSE(fs::exists(t.target + ".T61"));
    }
  }
  EXPECT_EQ(ReadBytes(dir.File("kept.T61")), (std::vector<std::uint8_t>{1, 2, 3}));

  fs::create_directory(dir.File("folder.svg"));
  const auto chart = RunCli(dir, "chart program " + sample + " -o folder.svg");
  EXPECT_EQ(chart.status, 1);
  EXPECT_EQ(chart.err,
            "batlink-cli: folder.svg is a folder, not a file: nothing was written to it\n");
  EXPECT_TRUE(fs::is_directory(dir.File("folder.svg")));

  const auto named = RunCli(dir, "--install-dir . new -o fresh");
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.err, "batlink-cli: wrote fresh.T61\n");
  const auto keygen = RunCli(dir, "config keygen -o folder/");
  EXPECT_EQ(keygen.status, 2);
  EXPECT_FALSE(fs::exists(dir.File("folder/.key")));
}

// A configuration that is a pipe no one writes to is refused at once.
TEST_F(CliOutput, AConfigurationThatIsAPipeIsRefusedWithoutWaiting) {
  fs::remove(dir.File("BATLINK.CFG"));
  ASSERT_EQ(::mkfifo(dir.File("BATLINK.CFG").c_str(), 0600), 0);
  // The guard turns a hang into a failure: it is no measurement.
  const TCliSetup guarded = TCliSetup().Environment("timeout 60");
  for (const char* arguments : {"--install-dir . info", "config show BATLINK.CFG"}) {
    SCOPED_TRACE(arguments);
    const auto run = RunCli(dir, arguments, guarded);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("BATLINK.CFG is not a regular file"), std::string::npos) << run.err;
  }
}

// What the file holds cannot steer the terminal, and a PIN line that cannot be
// read is called damaged.
TEST_F(CliOutput, ConfigShowEscapesControlCharactersAndNamesADamagedPin) {
  const auto made = RunCli(dir,
                           "config make --address 5 --rights 1 --user 7 --pin 1357 --about "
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
