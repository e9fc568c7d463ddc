/*
 * Checks the program's file commands (dump, diff, set, new, export, import, report and config) by
 * running the built program in a temporary folder. The CliFileCommands fixture installs the
 * shipped template and a configuration made through "config make" for a chosen user, rights value
 * and PIN. Cli adds "--install-dir ." so that commands needing the configuration find it, and Load
 * reads a written set back through LoadFile so its page bytes can be compared. Exit status 0 means
 * success, 1 a file that cannot be read or written, 2 a malformed command line or refused input,
 * and 3 a refusal for lack of a right or the PIN.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliRunner.h"
#include "base/BuildInfo.h"
#include "files/ParameterFile.h"

namespace {

void SaveText(const std::string& path, const std::string& text) {
  // The text is written byte for byte, with no newline translation.
  std::ofstream(path, std::ios::binary) << text;
}

// An install folder with the template and a configuration of the given user.
struct CliFileCommands : ::testing::Test {
  TTempDir dir;

  void Install(const std::string& user, int rights, const std::string& pin = "1357") {
    // The template is overwritten, so Install can be called again in the same test with other
    // rights.
    std::filesystem::copy_file(ShippedSet("New.T61"), dir.File("New.T61"),
                               std::filesystem::copy_options::overwrite_existing);
    // Rights, user and PIN come from the caller, while the address and the three about lines stay
    // fixed.
    const auto made = RunCli(dir, "config make --address 5 --rights " + std::to_string(rights) +
                                      " --user " + user + " --pin " + pin +
                                      " --about 'TAV service' 'Road 1' '+1 555' -o BATLINK.CFG");
    ASSERT_EQ(made.status, 0) << made.err;
  }
  std::string Cli(const std::string& arguments) { return "--install-dir . " + arguments; }
  TParameters Load(const std::string& name) {
    TParameters image;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void; a failed load still returns the image.
    EXPECT_EQ(LoadFile(image, dir.File(name)), TLoadResult::ok) << name;
    return image;
  }
};

TEST_F(CliFileCommands, DumpShowsTheParametersPage) {
  const auto run = RunCli(dir, "dump '" + ShippedSet("Sample.T61") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line :
       {"Charger type: 2= TC-101 24V 17A", "Charger serial number: 4660",
        "Charger firmware version: 2.05, revision: 1.005", "  Batt. temperature from   -10 \u00B0C",
        "Max. charg. voltage [V]   28.80             28.80             27.20",
        "Time limit [h:min]        10:00              4:00             ----"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_F(CliFileCommands, DumpJson) {
  const auto run = RunCli(dir, "dump --json '" + ShippedSet("New.T61") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* item :
       {"\"result\": 0,", "\"limited\": false,", "\"valid\": true,", "\"phaseCount\": 3,",
        "\"chargerType\": 1,", "\"versionHundredths\": 255,", "\"serialNumber\": \"Invalid\",",
        "\"11\": \"28.80\",", "\"31\": \"Time or Ub>=Umax\",", "\"45\": \""})
    EXPECT_NE(run.out.find(item), std::string::npos) << item;
  const auto page = run.out.find("\"page\": \"");
  ASSERT_NE(page, std::string::npos);
  // page + 9 skips the 9 characters of "page": " so the difference is the length of the page
  // string, which must be 512 characters.
  EXPECT_EQ(run.out.find('"', page + 9) - (page + 9), 512u);
}

TEST_F(CliFileCommands, BadFilesGiveTheProgramsMessages) {
  WriteBytes(dir.File("short.T61"), {1, 2, 3});
  auto variant = ReadBytes(ShippedSet("New.T61"));
  // Changing this single byte of the template yields a file the program rejects as an unsupported
  // type rather than as unreadable.
  variant[610] = 7;
  WriteBytes(dir.File("variant.T61"), variant);
  const std::pair<std::string, std::string> cases[] = {
      {"short.T61", "Open: Error reading file \"short.T61\"\n"},
      {"missing.T61", "Open: Error reading file \"missing.T61\"\n"},
      {"variant.T61", "Open: This software does not support the type of parameter file\n"},
  };
  for (const auto& [file, message] : cases) {
    // Every bad file makes the plain dump exit with status 1, one message on stderr and nothing on
    // stdout.
    const auto run = RunCli(dir, "dump " + file);
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
    // The JSON dump also exits with status 1 but still prints a document, with valid set to false.
    const auto json = RunCli(dir, "dump --json " + file);
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"valid\": false"), std::string::npos);
  }
}

TEST_F(CliFileCommands, DiffListsTheChangedFieldsByTheirEditNames) {
  Install("4321", 31);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  // Three changes are made: the maximum voltage of phase 2, the fan of phase 3, and the phase
  // count raised from 3 to 4.
  const auto edited = RunCli(
      dir, Cli("--pin 1357 set " + sample + " p2.maxVoltage=29.2 p3.fan=1 phases=4 -o b.T61"));
  ASSERT_EQ(edited.status, 0) << edited.err;

  const auto text = RunCli(dir, "diff " + sample + " b.T61");
  ASSERT_EQ(text.status, 0) << text.err;
  // Phase 4 comes into use: every value of it is listed.
  EXPECT_EQ(text.out,
            "phases: 3 -> 4\np2.maxVoltage: 28.80 -> 29.20\np3.fan: No -> Yes\n"
            "p4.maxVoltage: (not in use) -> 20.00\np4.minCurrent: (not in use) -> 0.30\n"
            "p4.maxCurrent: (not in use) -> 0.30\np4.timeLimit: (not in use) -> --:--\n"
            "p4.switch: (not in use) -> ??\np4.condition: (not in use) -> ----\n"
            "p4.led: (not in use) -> Blink fast\np4.measureAh: (not in use) -> No\n"
            "p4.tempComp: (not in use) -> No\np4.loadTimeLimit: (not in use) -> No\n"
            "p4.fan: (not in use) -> No\n");
  // Giving the files in the opposite order swaps from and to; rfind with position 0 is a
  // starts-with check.
  const auto json = RunCli(dir, "diff b.T61 " + sample + " --json");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(
      json.out.rfind("{\"changes\": [{\"name\": \"phases\", \"from\": \"4\", \"to\": \"3\"}, "
                     "{\"name\": \"p2.maxVoltage\", \"from\": \"29.20\", \"to\": \"28.80\"}, ",
                     0),
      0u)
      << json.out;
  const auto same = RunCli(dir, "diff b.T61 b.T61 --json");
  EXPECT_EQ(same.status, 0);
  // A file compared with itself gives two empty lists, not empty output.
  EXPECT_EQ(same.out, "{\"changes\": [], \"alsoDifferent\": []}\n");

  // Parameters the same, other parts of the page not: said on a last line.
  TParameters other;
  ASSERT_EQ(LoadFile(other, ShippedSet("Sample.T61")), TLoadResult::ok);
  // XOR with 1 always changes the byte; four bytes are changed but only three names are reported,
  // so KiRaw + 1 and calibrationCheck both fall under "calibration".
  other.page[PageOffset::KiRaw + 1] ^= 1;
  other.page[PageOffset::calibrationCheck] ^= 1;
  other.page[PageOffset::serialNumber] ^= 1;
  other.page[PageOffset::ahTotal] ^= 1;
  ASSERT_EQ(SaveFile(other, dir.File("c.T61")), 0);
  const auto unshown = RunCli(dir, "diff " + sample + " c.T61");
  EXPECT_EQ(unshown.out, "Also different: calibration, serial number, counters.\n");
  const auto unshownJson = RunCli(dir, "diff " + sample + " c.T61 --json");
  EXPECT_EQ(unshownJson.out,
            "{\"changes\": [], \"alsoDifferent\": [\"calibration\", \"serial number\", "
            "\"counters\"]}\n");

  // A missing second file fails with status 1, prints nothing on stdout, and names that file on
  // stderr.
  const auto missing = RunCli(dir, "diff b.T61 none.T61");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("Error reading file \"none.T61\""), std::string::npos) << missing.err;
}

TEST_F(CliFileCommands, SetEditsAndSavesAsTheEditorDoes) {
  Install("189", 1);
  std::filesystem::copy_file(ShippedSet("Sample.T61"), dir.File("set.t61"));
  // Without -o the set is saved over its input, and the user here has rights 1 and gives no --pin.
  const auto run = RunCli(dir, Cli("set set.t61 p1.maxVoltage=31 p1.maxCurrent=17 "
                                   "'p2.switch=no switch' battTempMin=-20 p2.condition=120Ah"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The phase 1 error is only reported: the run still exits with 0 and the file is saved.
  EXPECT_NE(run.err.find("ERROR: Error in the charging phase nr. 1."), std::string::npos)
      << run.err;
  // Saved over itself, lower-case extension and all.
  EXPECT_FALSE(std::filesystem::exists(dir.File("set.T61")));
  const TParameters saved = Load("set.t61");
  EXPECT_EQ(saved.page[PageOffset::phaseMaxVoltage], 210);
  // The requested 17 A is not what gets stored, as the note on this line says.
  EXPECT_EQ(saved.page[PageOffset::phaseMaxCurrent], 161);  // 500 W / 31 V
  EXPECT_EQ(saved.page[PhaseOffset(1, PhaseByte::switchCondition)], 8);
  EXPECT_EQ(saved.page[PageOffset::battTempMin], 97);
  EXPECT_EQ(saved.page[PhaseOffset(1, PhaseByte::condition)], 34);
  // versionHundredths is 255 in the edited set, the same value the JSON dump shows for the shipped
  // template.
  EXPECT_EQ(saved.versionHundredths, 255);  // edited after it came from a charger
}

TEST_F(CliFileCommands, SetWithoutTheRightOrPinIsRefusedAndWritesNothing) {
  // Rights 1 + 16 is the case where saving is allowed and editing needs the PIN.
  Install("1234", 1 + 16);
  const std::string edit = "set '" + ShippedSet("Sample.T61") + "' p1.maxVoltage=28 -o out";
  const struct {
    std::string environment, arguments;
    int status;
    const char* err;
  } cases[] = {
      {"", Cli(edit), 3, "batlink-cli: refused: editing the parameters needs the PIN\n"},
      {"", "--pin 0000 " + Cli(edit), 3,
       "PIN Code not correct\nbatlink-cli: refused: editing the parameters needs the PIN\n"},
      {"BATLINK_PIN=1357", Cli(edit), 0, "batlink-cli: wrote out.T61\n"},
      {"", "--pin 1357 " + Cli(edit), 0, "batlink-cli: wrote out.T61\n"},
  };
  for (const auto& c : cases) {
    // Removing the output first makes the existence check show the result of this run alone.
    std::filesystem::remove(dir.File("out.T61"));
    const auto run = RunCli(dir, c.arguments, c.environment);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
    EXPECT_EQ(std::filesystem::exists(dir.File("out.T61")), c.status == 0);
  }
  // Install is called again with rights 16 alone, which replaces the configuration.
  Install("1234", 16);  // may edit, may not save
  const auto noSave = RunCli(dir, "--pin 1357 " + Cli(edit));
  EXPECT_EQ(noSave.status, 3);
  EXPECT_EQ(noSave.err, "batlink-cli: refused: saving parameter files needs right 1\n");
}

TEST_F(CliFileCommands, SetWithoutAConfigurationSaysSo) {
  // No Install here, so the folder has no BATLINK.CFG and the set command exits with status 1 and
  // points to the installation instructions.
  const auto run =
      RunCli(dir, Cli("set '" + ShippedSet("Sample.T61") + "' p1.maxVoltage=28 -o out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("File not found: "), std::string::npos);
  EXPECT_NE(run.err.find("BATLINK.CFG  =>  Read the installation instructions!"),
            std::string::npos);
}

TEST_F(CliFileCommands, UsageMistakes) {
  Install("189", 1);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  for (const std::string& arguments : std::vector<std::string>{
           "", "frobnicate", "dump", "dump a b", "set " + sample,
           "set " + sample + " p7.maxVoltage=1 -o out", "set " + sample + " p1.maxVoltage", "new",
           "report x y", "--bogus dump x", "config make --address 1"}) {
    // Each malformed line exits with status 2 and writes no out.T61, including a phase number 7,
    // an edit with no value, and a config make with too few options.
    const auto run = RunCli(dir, Cli(arguments));
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.T61")));
  }
  // Help for a subcommand succeeds even without --install-dir.
  EXPECT_EQ(RunCli(dir, "set --help").status, 0);
}

TEST_F(CliFileCommands, NewFromTheTemplate) {
  Install("189", 1);
  const auto run = RunCli(dir, Cli("new -o fresh"));
  ASSERT_EQ(run.status, 0) << run.err;
  TParameters shipped;
  ASSERT_EQ(LoadFile(shipped, ShippedSet("New.T61")), TLoadResult::ok);
  // "-o fresh" is written as fresh.T61, and its page is byte for byte the template's.
  EXPECT_EQ(Load("fresh.T61").page, shipped.page);
  // Without one in the install folder, the template beside the program serves.
  std::filesystem::remove(dir.File("New.T61"));
  ASSERT_EQ(RunCli(dir, Cli("new -o beside")).status, 0);
  EXPECT_EQ(Load("beside.T61").page, shipped.page);

  // A copy of the program in a folder of its own has none beside it.
  if (std::filesystem::exists(std::string(kSharedDataFolder) + "/New.T61"))
    GTEST_SKIP() << "an installed package has the template in " << kSharedDataFolder;
  std::filesystem::create_directory(dir.File("alone"));
  std::filesystem::copy_file(BATLINK_CLI, dir.File("alone/batlink-cli"));
  const auto missing =
      RunCli(dir, Cli("new -o again"), TCliSetup().Program(dir.File("alone/batlink-cli")));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Open: File NEW not found or problem with reading from the file\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("again.T61")));
}

// A set exported and imported again differs from the original in nothing that
// diff lists; the charger's own bytes are the template's.
TEST_F(CliFileCommands, ExportAndImportAPortableSet) {
  Install("189", 1);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  const auto exported = RunCli(dir, "export " + sample + " -o set.json");
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string json = ReadText(dir.File("set.json"));
  // Without -o the export goes to stdout, identical to the file written with -o.
  EXPECT_EQ(RunCli(dir, "export " + sample).out, json);
  EXPECT_EQ(json.rfind("{\n  \"chargerType\": {\n    \"code\": ", 0), 0u) << json;

  const auto imported = RunCli(dir, Cli("import set.json -o back"));
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "batlink-cli: wrote back.T61\n");
  const auto diff = RunCli(dir, "diff " + sample + " back.T61 --json");
  // An empty list of changes shows that every parameter diff knows came back unchanged.
  EXPECT_EQ(diff.out.rfind("{\"changes\": [], ", 0), 0u) << diff.out;
  TParameters shipped;
  ASSERT_EQ(LoadFile(shipped, ShippedSet("New.T61")), TLoadResult::ok);
  const TParameters back = Load("back.T61");
  // The bytes from KiRaw to calibrationCheck and the serial number of the imported set match the
  // template, not the sample.
  for (int i = PageOffset::KiRaw; i <= PageOffset::calibrationCheck; ++i)
    EXPECT_EQ(back.page[i], shipped.page[i]) << i;
  EXPECT_EQ(back.SerialNumberText(), shipped.SerialNumberText());

  // Each refused value is named; nothing is saved.
  std::string bad = json;
  // Renaming a key gives both an unknown-name error and a missing-name error; putting "1" before
  // the battTempMax value gives a refused value.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\"restartDays\"", "\"restartDay\""},
           {"\"battTempMax\": \"", "\"battTempMax\": \"1"}}) {
    const auto at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, from.size(), to);
  }
  SaveText(dir.File("bad.json"), bad);
  const auto refused = RunCli(dir, Cli("import bad.json -o out"));
  // Refused input exits with status 2, reports each problem, and writes neither out.T61 nor out.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("batlink-cli: bad.json: unknown parameter \"restartDay\"\n"
                             "batlink-cli: bad.json: restartDays is missing\n"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("batlink-cli: bad.json: battTempMax=1"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("batlink-cli: nothing was saved\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.T61")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));

  const auto missing = RunCli(dir, Cli("import none.json -o out"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "batlink-cli: none.json: Error reading file \"none.json\"\n");
  // A .T61 file given to import is refused as input with status 2.
  EXPECT_EQ(RunCli(dir, Cli("import " + sample + " -o out")).status, 2);
}

TEST_F(CliFileCommands, Reports) {
  Install("189", 1);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "'";
  const auto status = RunCli(dir, Cli("report status " + sample));
  ASSERT_EQ(status.status, 0) << status.err;
  EXPECT_EQ(status.out.rfind("CHARGER TIME AND ERROR COUNTERS\n\nCharger serial number: 4660\n", 0),
            0u);
  for (const char* line : {"\nNumber of completed first phases: 14\n",
                           "\n  1             71              747:20                 12:07\n",
                           "\n  2             69              229:05                  2:31\n",
                           "\n  3 x #2  \"Charging time-out\"\n"})
    EXPECT_NE(status.out.find(line), std::string::npos) << line;
  // With --user 77 the status report leaves out the count of completed first phases.
  EXPECT_EQ(RunCli(dir, Cli("report status --user 77 " + sample)).out.find("first phases"),
            std::string::npos);

  const auto ah = RunCli(dir, Cli("report ah " + sample + " --capacity '150 Ah'"));
  ASSERT_EQ(ah.status, 0);
  EXPECT_NE(ah.out.find("\nTotal Ah:25,944.60\n"), std::string::npos) << ah.out;
  // The percent is the Ah value over the capacity given: 140.53 / 150 = 0.9369, shown as 93.7%.
  EXPECT_NE(ah.out.find("\n 1: 140.53 Ah\t 93.7%\n"), std::string::npos) << ah.out;
  // A capacity that is no number is refused, as chart refuses it.
  const auto noCapacity = RunCli(dir, Cli("report ah " + sample + " --capacity abc"));
  // A capacity that is not a number fails with status 2 and nothing on stdout.
  EXPECT_EQ(noCapacity.status, 2);
  EXPECT_EQ(noCapacity.out, "");
  EXPECT_EQ(noCapacity.err.rfind("batlink-cli: --capacity takes a number of Ah, 0 or more\n", 0),
            0u);

  // An edited set has no report pages.
  ASSERT_EQ(RunCli(dir, Cli("set " + sample + " restartDays=3 -o edited")).status, 0);
  // The edited set has no report pages, so the ah report exits with status 1 and prints nothing.
  const auto hidden = RunCli(dir, Cli("report ah edited.T61"));
  EXPECT_EQ(hidden.status, 1);
  EXPECT_EQ(hidden.out, "");
}

TEST_F(CliFileCommands, ConfigurationFiles) {
  Install("1234", 27, "24680");
  const auto bytes = ReadText(dir.File("BATLINK.CFG"));
  // The PIN, user number and about text must not appear as plain text in the written file.
  for (const char* secret : {"24680", "1234", "TAV service"})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  const auto shown = RunCli(dir, "config show BATLINK.CFG");
  ASSERT_EQ(shown.status, 0);
  // config show decodes the rights value into words and reports only that a PIN hash is stored.
  EXPECT_EQ(
      shown.out.rfind(
          "Charger address: 5\nRights: 27 (save; read; clear, write with PIN; edit with PIN)\n"
          "User number: 1234\nPIN: set (stored as a hash)\nAbout line 1: TAV service\n"
          "About line 2: Road 1\nAbout line 3: +1 555\nSignature: none\nPolicy: ",
          0),
      0u)
      << shown.out;
  // A file of four arbitrary bytes must be reported as a damaged configuration with status 1.
  WriteBytes(dir.File("damaged.CFG"), {'x', 'y', 10, 3});
  const auto damaged = RunCli(dir, "config show damaged.CFG");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err, "BATLINK PC Software: Error in the configuration file\n");
  const auto refused =
      RunCli(dir, "config make --address 0 --rights 1 --user 5 --pin 1357 --about a b c -o x.CFG");
  EXPECT_EQ(refused.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.CFG")));
}

}  // namespace
