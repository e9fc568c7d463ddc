/*
 * Runs the command-line program as a separate process in a temporary folder to check who may do
 * what. config make writes configurations with rights, a PIN and optionally a signature, an end
 * date and computer names. A policy folder named on the command line can require signatures by
 * trusted keys and set a longer shortest PIN. The fixture copies a shipped parameter set into the
 * folder, and Make builds a configuration with fixed address, user and about texts. Tests check
 * exit status, messages and files left behind; some drive the PIN prompt through a pseudo-terminal
 * or run as an ordinary user.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "CliRunner.h"
#include "files/ParameterFile.h"
#include "session/ConfigLines.h"
#include "session/Configuration.h"

namespace fs = std::filesystem;

namespace {

// The three about texts every configuration made here carries; the quotes keep each one a single
// argument.
const std::string kAbout = " --about 'TAV service' 'Road 1' '+1 555'";

fs::perms Mode(const std::string& path) {
  // Keeps only the permission bits, so a mode compares equal to plain owner_read | owner_write.
  return fs::status(path).permissions() & fs::perms::mask;
}

class CliAccess : public ::testing::Test {
 protected:
  TTempDir dir;

  // Each test starts from a copy of the shipped New.T61 in its own folder.
  void SetUp() override { fs::copy_file(ShippedSet("New.T61"), dir.File("New.T61")); }
  TCliRun Make(const std::string& options, const TCliSetup& setup = {}) {
    // Every configuration made here has address 5 and user 1234; options adds the rights, PIN,
    // output and signing key.
    return RunCli(dir, "config make --address 5 --user 1234" + kAbout + " " + options, setup);
  }
  void WriteInput(const std::string& text) { std::ofstream(dir.File("input")) << text; }
};

// The rights of a configuration hold where the administrator requires signed
// configurations: a forged one, unsigned or signed by another key, is refused
// as a damaged one, and one signed by a trusted key works.
TEST_F(CliAccess, SignedConfigurationsUnderThePolicy) {
  const auto keygen = RunCli(dir, "config keygen -o service");
  ASSERT_EQ(keygen.status, 0) << keygen.err;
  EXPECT_EQ(Mode(dir.File("service.key")), fs::perms::owner_read | fs::perms::owner_write);
  // The 16-character fingerprint follows "(key " in the output and is reused to check config show
  // and the refusal messages.
  const std::string fingerprint = keygen.out.substr(keygen.out.find("(key ") + 5, 16);
  EXPECT_EQ(keygen.out, "Signing key: service.key (keep it secret)\nPublic key: service.pub (key " +
                            fingerprint + ")\n");
  EXPECT_EQ(RunCli(dir, "config keygen -o service").status, 1);  // never over a key
  ASSERT_EQ(RunCli(dir, "config keygen -o forger").status, 0);

  // The policy folder as the administrator sets it up.
  fs::create_directories(dir.File("etc/trusted-keys"));
  // The program set up by underPolicy takes the policy folder as its first argument, as run passes
  // it. The policy file inside holds the requirement, and trusted-keys holds the accepted public
  // keys.
  std::ofstream(dir.File("etc/policy")) << "require-signed-configuration\n";
  fs::copy_file(dir.File("service.pub"), dir.File("etc/trusted-keys/service.pub"));
  const TCliSetup underPolicy = TCliSetup().Program(BATLINK_CLI_POLICY_ROOT);
  auto run = [&](const std::string& arguments) {
    return RunCli(dir, "'" + dir.File("etc") + "' --install-dir . " + arguments, underPolicy);
  };

  // Signed by the trusted key with rights 1: config show reports it as accepted, but editing is
  // refused with status 3.
  ASSERT_EQ(Make("--rights 1 --pin 2468 -o BATLINK.CFG --sign service.key").status, 0);
  const auto shown = run("config show BATLINK.CFG");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(
      shown.out.find("\nSignature: by key " + fingerprint + "\nPolicy: " + dir.File("etc/policy") +
                     "\n  only configurations signed by a trusted key are accepted (1 "
                     "trusted)\n"),
      std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("\nOn this computer: accepted\n"), std::string::npos) << shown.out;
  EXPECT_EQ(run("--pin 2468 new -o signed").status, 3);  // rights 1: no editing
  EXPECT_EQ(run("--pin 2468 new -o signed").err,
            "batlink-cli: refused: editing the parameters needs right 16 and the PIN\n");

  const std::string refusedTail =
      "; this computer accepts only configurations signed by a trusted key.\n";

  // Forged with every right: refused as a damaged configuration.
  ASSERT_EQ(Make("--rights 31 --pin 1357 -o BATLINK.CFG").status, 0);
  // The refusal message names the missing signature and ends with the policy's tail.
  auto forged = run("--pin 1357 new -o forged");
  EXPECT_EQ(forged.status, 1);
  EXPECT_EQ(
      forged.err,
      "BATLINK PC Software: Error in the configuration file\nThe file is not signed" + refusedTail);
  // Signed, but by a key that is not in trusted-keys: refused with status 1, and no forged.T61 is
  // written.
  ASSERT_EQ(Make("--rights 31 --pin 1357 -o BATLINK.CFG --sign forger.key").status, 0);
  forged = run("--pin 1357 new -o forged");
  EXPECT_EQ(forged.status, 1);
  EXPECT_NE(forged.err.find("\nThe file is signed by key "), std::string::npos) << forged.err;
  EXPECT_NE(forged.err.find(", which this computer does not trust"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.File("forged.T61")));
  EXPECT_NE(run("config show BATLINK.CFG")
                .out.find("\nOn this computer: refused: The file is signed by key "),
            std::string::npos);

  // Without the policy file everything works as before.
  fs::remove(dir.File("etc/policy"));
  // Once the policy file is gone, the same configuration is accepted. Signing with a key file that
  // does not exist makes config make fail with status 1.
  EXPECT_EQ(run("--pin 1357 new -o forged").status, 0);
  ASSERT_EQ(Make("--rights 31 --pin 1357 -o BATLINK.CFG --sign missing.key").status, 1);
}

// A policy folder an ordinary user may not look into requires signatures all
// the same: hiding the policy must not switch it off.
TEST_F(CliAccess, APolicyTheUserMayNotReadIsTakenStrictly) {
  bool available = false;
  // AsOrdinaryUser returns a command prefix for running as another user and sets available when
  // that is possible.
  const std::string asUser = AsOrdinaryUser(available);
  if (!available || ::geteuid() != 0) GTEST_SKIP() << "needs root and setpriv";
  ASSERT_EQ(Make("--rights 17 --pin 1357 -o BATLINK.CFG").status, 0);
  // The folder and configuration change owner so the ordinary user can reach them.
  ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(dir.File("BATLINK.CFG").c_str(), 65534, 65534), 0);
  fs::create_directories(dir.File("etc/trusted-keys"));
  std::ofstream(dir.File("etc/policy")) << "require-signed-configuration\n";
  // owner_all alone leaves the group and others no rights, so the ordinary user cannot read the
  // policy; the run must still demand a signature.
  fs::permissions(dir.File("etc"), fs::perms::owner_all);
  const auto run = RunCli(dir, "'" + dir.File("etc") + "' --pin 1357 --install-dir . new -o x",
                          TCliSetup().Program(BATLINK_CLI_POLICY_ROOT).Environment(asUser));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("The file is not signed"), std::string::npos) << run.err;
}

TEST_F(CliAccess, APinIsNeverEmptyAtMostSixteenDigitsAndGivenEitherWay) {
  const struct {
    const char* what;
    std::string options;
    std::string input;
    int status;
    std::string err;
  } cases[] = {
      {"empty standard input", "--pin -", "", 2, "batlink-cli: no PIN on standard input\n"},
      {"an empty line", "--pin -", "\n", 2, "batlink-cli: the PIN must not be empty\n"},
      {"empty argument", "--pin ''", "", 2, "batlink-cli: the PIN must not be empty\n"},
      {"empty joined", "--pin=", "", 2, "batlink-cli: the PIN must not be empty\n"},
      {"17 digits", "--pin 12345678901234567", "", 2,
       "batlink-cli: the PIN has at most 16 digits\n"},
      {"letters", "--pin=24x68", "", 2, "batlink-cli: the PIN is made of decimal digits only\n"},
      {"16 digits", "--pin 1234567890123456", "", 0, ""},
      {"joined", "--pin=1234567890123456", "", 0, ""},
      {"standard input", "--pin -", "1234567890123456\r\n", 0, ""},
  };
  // Each case starts with no configuration, so whether one exists afterwards shows whether this
  // case made it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.File("BATLINK.CFG"));
    WriteInput(c.input);
    const auto made =
        Make("--rights 17 -o BATLINK.CFG " + c.options, TCliSetup().Input(dir.File("input")));
    EXPECT_EQ(made.status, c.status);
    // Only the start of the message is compared, so text after it does not matter.
    EXPECT_EQ(made.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(fs::exists(dir.File("BATLINK.CFG")), c.status == 0);
    if (c.status != 0) continue;
    // A configuration is written readable and writable by its owner alone.
    EXPECT_EQ(Mode(dir.File("BATLINK.CFG")), fs::perms::owner_read | fs::perms::owner_write);
    // The 16-digit PIN then works as a global option in both spellings against the configuration
    // just made.
    for (const char* global : {"--pin 1234567890123456", "--pin=1234567890123456"})
      EXPECT_EQ(RunCli(dir, std::string(global) + " --install-dir . new -o x").status, 0) << global;
  }
}

// A PIN typed wrong is answered after a second, not at once.
TEST_F(CliAccess, AWrongPinIsAnsweredAfterASecond) {
  ASSERT_EQ(Make("--rights 16 --pin 2468 -o BATLINK.CFG").status, 0);
  const auto start = std::chrono::steady_clock::now();
  const auto wrong = RunCli(dir, "--pin 2469 --install-dir . new -o x");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(wrong.status, 3);
  EXPECT_EQ(wrong.err.rfind("PIN Code not correct\n", 0), 0u);
  // 900 ms leaves room for timer slack just below the full second.
  EXPECT_GE(took, std::chrono::milliseconds(900));
}

// Wherever a PIN lands on a command line by mistake, no message repeats it.
TEST_F(CliAccess, NoMessageRepeatsAPin) {
  // Each command below fails in its own way while the PIN, or something close to it, is on the
  // line. No error message may contain 9753, the four digits every variant shares.
  ASSERT_EQ(Make("--rights 16 --pin 97531 -o BATLINK.CFG").status, 0);
  const std::string sample = "'" + ShippedSet("Sample.T61") + "' ";
  for (const std::string& arguments : std::vector<std::string>{
           "--pinn=97531 new -o x", "--install-dir . set " + sample + "--pin 97531",
           "--install-dir . set " + sample + "--pin=97531", "--install-dir . new -o x --pin=97531",
           "--pin=97530 --install-dir . new -o x", "--pin 97531x --install-dir . new -o x",
           "config make --pin=975319753197531975 --address 5 --rights 1 --user 1" + kAbout +
               " -o y",
           "config make --pin 97531a --address 5 --rights 1 --user 1" + kAbout + " -o y",
           "config make --pin 97531 --address 0 --rights 1 --user 1" + kAbout + " -o y"}) {
    const auto run = RunCli(dir, arguments);
    EXPECT_NE(run.status, 0) << arguments;
    EXPECT_FALSE(run.err.empty()) << arguments;
    EXPECT_EQ(run.err.find("9753"), std::string::npos) << arguments << "\n" << run.err;
  }
}

// `config make --pin -` run on a fresh terminal whose controlling side the test holds.
struct TPinPrompt {
  // Both stay -1 when the pseudo-terminal or the fork could not be set up, and Started then
  // reports false.
  int master = -1;
  pid_t child = -1;
  std::string terminal;
  // Everything the terminal showed so far.
  std::string shown;

  // Opens a new pseudo-terminal and forks. The child makes the terminal side its standard input
  // and error before it runs config make with --pin -, so the prompts and the typed PIN go through
  // the terminal. Standard output is left as it was.
  explicit TPinPrompt(const std::string& folder) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    terminal = ptsname(master);
    child = fork();
    if (child == 0) {
      const int slave = open(terminal.c_str(), O_RDWR);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDERR_FILENO);
      // Exit codes 99 and 98 mark a failed chdir and a failed exec, apart from the program's own
      // statuses.
      if (chdir(folder.c_str()) != 0) _exit(99);
      execl(BATLINK_CLI, BATLINK_CLI, "config", "make", "--address", "5", "--rights", "16",
            "--user", "1234", "--about", "a", "b", "c", "--pin", "-", "-o", "BATLINK.CFG",
            static_cast<char*>(nullptr));
      _exit(98);
    }
  }
  ~TPinPrompt() {
    // Closes only the test's side; the tests wait for the child themselves.
    if (master >= 0) close(master);
  }
  bool Started() const { return master >= 0 && child > 0; }
  // Reads what the terminal shows until `expected` appears, for at most 10 s.
  bool WaitFor(const std::string& expected) {
    // Up to 100 rounds of a 100 ms poll bound the wait at about 10 s. Each round appends whatever
    // arrived, so text split across reads is still found.
    for (int round = 0; round < 100 && shown.find(expected) == std::string::npos; ++round) {
      pollfd wait{master, POLLIN, 0};
      char bytes[256];
      if (poll(&wait, 1, 100) == 1) {
        const ssize_t got = read(master, bytes, sizeof bytes);
        if (got > 0) shown.append(bytes, static_cast<std::size_t>(got));
      }
    }
    return shown.find(expected) != std::string::npos;
  }
};

// "--pin -" on a terminal: asked twice, and the digits typed never show.
TEST_F(CliAccess, APinTypedOnATerminalIsNotShown) {
  TPinPrompt prompt(dir.Path());
  ASSERT_TRUE(prompt.Started());
  EXPECT_TRUE(prompt.WaitFor("PIN: "));
  // The same PIN is typed after each prompt; whether it echoed is checked in shown below.
  ASSERT_EQ(write(prompt.master, "24680\n", 6), 6);
  EXPECT_TRUE(prompt.WaitFor("PIN again: "));
  ASSERT_EQ(write(prompt.master, "24680\n", 6), 6);
  // Bounded: a program still waiting for input fails the test, not hangs it.
  int status = -1;
  pid_t ended = 0;
  // Checks for the child's exit every 50 ms for up to 10 s, then kills it, so a program still
  // waiting ends the test with a failure.
  for (int round = 0; round < 200 && (ended = waitpid(prompt.child, &status, WNOHANG)) == 0;
       ++round)
    usleep(50 * 1000);
  if (ended == 0) {
    kill(prompt.child, SIGKILL);
    waitpid(prompt.child, &status, 0);
  }
  // Gathers whatever the terminal printed after the last prompt into shown; the return value is
  // not needed.
  prompt.WaitFor("\n\n");
  EXPECT_EQ(WEXITSTATUS(status), 0) << prompt.shown;
  // An echoed PIN would contain 2468, which is part of 24680.
  EXPECT_EQ(prompt.shown.find("2468"), std::string::npos) << prompt.shown;
  const auto read = ReadConfiguration(dir.File("BATLINK.CFG"), TConfigPolicy{});
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(read));
  // The configuration stores a hash of the typed PIN, which PinMatches checks against the digits.
  EXPECT_TRUE(PinMatches("24680", std::get<TConfiguration>(read).userPinHash));
}

// Ctrl-C at the hidden prompt ends the program and leaves the terminal
// echoing, as it was.
TEST_F(CliAccess, AnInterruptedPinPromptGivesTheEchoBack) {
  TPinPrompt prompt(dir.Path());
  ASSERT_TRUE(prompt.Started());
  ASSERT_TRUE(prompt.WaitFor("PIN: "));
  // SIGINT arrives while the prompt waits with echo off; the child must end by the signal itself.
  ASSERT_EQ(kill(prompt.child, SIGINT), 0);
  int status = -1;
  ASSERT_EQ(waitpid(prompt.child, &status, 0), prompt.child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  // O_NOCTTY keeps the test from taking this terminal as its controlling terminal.
  const int slave = open(prompt.terminal.c_str(), O_RDWR | O_NOCTTY);
  termios settings{};
  ASSERT_EQ(tcgetattr(slave, &settings), 0);
  EXPECT_NE(settings.c_lflag & ECHO, 0u);
  close(slave);
  // An interrupted prompt writes no configuration.
  EXPECT_FALSE(fs::exists(dir.File("BATLINK.CFG")));
}

// As an ordinary user: a file the user may not write is refused and kept, a
// replaced file keeps its mode, a new one follows the umask, a link stays.
TEST_F(CliAccess, SavesAsAnOrdinaryUser) {
  bool available = false;
  const std::string asUser = AsOrdinaryUser(available);
  if (!available) GTEST_SKIP() << "no setpriv to run as an ordinary user";
  ASSERT_EQ(Make("--rights 17 --pin 1357 -o BATLINK.CFG").status, 0);
  // The folder is the user's; the configuration readable to them.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir.File("BATLINK.CFG").c_str(), 65534, 65534), 0);
  }
  // Copies the sample set under the given name and mode. When the test is root and theirs is true,
  // the file goes to the ordinary user; otherwise it stays with the test's user.
  auto place = [&](const std::string& name, fs::perms mode, bool theirs) {
    fs::copy_file(ShippedSet("Sample.T61"), dir.File(name));
    fs::permissions(dir.File(name), mode);
    if (::geteuid() == 0 && theirs) {
      ASSERT_EQ(::chown(dir.File(name).c_str(), 65534, 65534), 0);
    }
  };
  using P = fs::perms;
  // theirs.T61 has a write bit only for an owner who is not the ordinary user. readonly.T61 has no
  // write bit at all. narrow.T61 has a mode the save must keep.
  place("theirs.T61", P::owner_read | P::owner_write | P::group_read | P::others_read, false);
  place("readonly.T61", P::owner_read | P::group_read, true);
  place("narrow.T61", P::owner_read | P::owner_write | P::group_read, true);
  // A relative link to narrow.T61, for checking that saving through it keeps the link.
  fs::create_symlink("narrow.T61", dir.File("linked.T61"));

  // With umask 027 a new file gets no rights for others and no group write, so fresh.T61 ends up
  // with owner read and write and group read.
  auto set = [&](const std::string& arguments) {
    return RunCli(dir, "--pin 1357 --install-dir . set " + arguments,
                  TCliSetup().Environment("umask 027 && " + asUser));
  };
  // Both refusals must name the file as read-only and leave its bytes unchanged.
  for (const char* refused : {"theirs.T61", "readonly.T61"}) {
    SCOPED_TRACE(refused);
    const auto before = ReadBytes(dir.File(refused));
    const auto run = set(std::string(refused) + " restartDays=3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Save: " + std::string(refused) + " is read-only\n");
    EXPECT_EQ(ReadBytes(dir.File(refused)), before);
  }
  ASSERT_EQ(set("narrow.T61 restartDays=3").status, 0);
  EXPECT_EQ(Mode(dir.File("narrow.T61")), P::owner_read | P::owner_write | P::group_read);
  // Saving through the link changes narrow.T61, which is read back below, while linked.T61 stays a
  // symbolic link.
  ASSERT_EQ(set("linked.T61 restartDays=4").status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("linked.T61")));
  TParameters saved;
  ASSERT_EQ(LoadFile(saved, dir.File("narrow.T61")), TLoadResult::ok);
  EXPECT_EQ(saved.page[PageOffset::restartDays], 4);
  ASSERT_EQ(set("narrow.T61 restartDays=5 -o fresh").status, 0);
  EXPECT_EQ(Mode(dir.File("fresh.T61")), P::owner_read | P::owner_write | P::group_read);
  // A configuration over one the user may not write.
  fs::permissions(dir.File("BATLINK.CFG"), P::owner_read);
  // A configuration file the user may only read is refused with a read-only message.
  const auto config = RunCli(
      dir, "config make --address 5 --user 1 --rights 1 --pin 1357" + kAbout + " -o BATLINK.CFG",
      TCliSetup().Environment(asUser));
  EXPECT_EQ(config.status, 1);
  EXPECT_EQ(config.err, "batlink-cli: BATLINK.CFG is read-only\n");
}

// A signed configuration can be limited in time and to PCs; neither can be
// given without a signature, and a limited one is refused elsewhere and later.
TEST_F(CliAccess, SignedConfigurationsMayExpireAndNameTheirPcs) {
  ASSERT_EQ(RunCli(dir, "config keygen -o service").status, 0);
  // --valid-until without --sign is a usage error with status 2 and writes nothing. An impossible
  // month with a signature is refused the same way.
  const auto unsignedLimit = Make("--rights 31 --pin 2468 -o BATLINK.CFG --valid-until 2099-01-01");
  EXPECT_EQ(unsignedLimit.status, 2);
  EXPECT_FALSE(fs::exists(dir.File("BATLINK.CFG")));
  EXPECT_EQ(
      Make("--rights 31 --pin 2468 -o BATLINK.CFG --sign service.key --valid-until 2099-13-01")
          .status,
      2);
  char host[256] = {};
  // The computer's own name; the buffer is one byte longer than allowed so the name stays
  // terminated.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const struct {
    std::string limits;
    bool accepted;
    const char* refusal;
  } cases[] = {
      {"--valid-until 2099-01-01 --for elsewhere --for " + std::string(host), true, ""},
      {"--valid-until 2001-01-01", false, "It was valid until 2001-01-01 and has expired."},
      {"--for elsewhere", false, "It is for elsewhere, not for this computer ("},
  };
  // Each case replaces the signed configuration. new must succeed only for the case with a future
  // date that names this computer, and config show must agree.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    const auto made = Make("--rights 31 --pin 2468 -o BATLINK.CFG --sign service.key " + c.limits);
    ASSERT_EQ(made.status, 0) << made.err;
    const auto run = RunCli(dir, "--pin 2468 --install-dir . new -o fresh");
    EXPECT_EQ(run.status, c.accepted ? 0 : 1);
    // The accepted case has an empty refusal, which is found in any message.
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
    const auto shown = RunCli(dir, "config show BATLINK.CFG");
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find(c.accepted ? "\nOn this computer: accepted\n"
                                        : "\nOn this computer: refused: "),
              std::string::npos)
        << shown.out;
  }
}

// config make refuses what would not work as asked: an address beyond the one
// byte sent, and a signing key that cannot be read or that others may read.
TEST_F(CliAccess, ConfigMakeRefusesAnAddressOrKeyThatWouldNotWork) {
  ASSERT_EQ(RunCli(dir, "config keygen -o service").status, 0);
  // A folder named like a key file and a key copy the group may read give the unreadable key and
  // the exposed key cases.
  fs::create_directory(dir.File("folder.key"));
  fs::copy_file(dir.File("service.key"), dir.File("shared.key"));
  fs::permissions(dir.File("shared.key"), fs::perms::group_read, fs::perm_options::add);
  const struct {
    const char* options;
    int status;
    const char* err;
  } cases[] = {
      {"--address 256 --sign service.key", 2, "batlink-cli: --address takes 1 to 255\n"},
      {"--address -1", 2, "batlink-cli: --address takes 1 to 255\n"},
      {"--address 5 --sign missing.key", 1, "batlink-cli: missing.key is not there"},
      {"--address 5 --sign folder.key", 1, "batlink-cli: folder.key cannot be read as a file"},
      {"--address 5 --sign shared.key", 1,
       "batlink-cli: shared.key may be read or changed by others than its owner (chmod 600 it)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // Every case must fail before the configuration file exists, as the last check confirms.
    const auto run = RunCli(dir, std::string("config make --rights 1 --user 7 --pin 1357") +
                                     kAbout + " -o BATLINK.CFG " + c.options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir.File("BATLINK.CFG")));
  }
}

// The policy's shortest PIN holds for config make on that computer; config
// show names the policy and a line it did not understand.
TEST_F(CliAccess, ThePolicySetsTheShortestPinAndIsShown) {
  fs::create_directories(dir.File("etc/trusted-keys"));
  // The first line sets eight digits and carries a trailing comment. require-signed is not the
  // full keyword, so config show reports that line, yet signatures are still required.
  std::ofstream(dir.File("etc/policy")) << "Minimum-PIN-Digits 8 # long ones\nrequire-signed\n";
  const TCliSetup underPolicy = TCliSetup().Program(BATLINK_CLI_POLICY_ROOT);
  auto make = [&](const std::string& pin) {
    return RunCli(dir,
                  "'" + dir.File("etc") + "' config make --address 5 --user 1234" + kAbout +
                      " --rights 1 --pin " + pin + " -o BATLINK.CFG",
                  underPolicy);
  };
  // Without a policy a new PIN has at least four digits.
  const auto withoutPolicy = RunCli(
      dir, "config make --address 5 --user 1234" + kAbout + " --rights 1 --pin 246 -o x.CFG");
  // Without a policy the shortest PIN is four digits, so 246 is refused with status 2.
  EXPECT_EQ(withoutPolicy.status, 2);
  EXPECT_EQ(withoutPolicy.err.rfind("batlink-cli: the PIN has at least 4 digits", 0), 0u)
      << withoutPolicy.err;
  EXPECT_FALSE(fs::exists(dir.File("x.CFG")));
  const auto shortPin = make("1234567");
  EXPECT_EQ(shortPin.status, 2);
  EXPECT_EQ(shortPin.err.rfind("batlink-cli: the PIN has at least 8 digits on this computer", 0),
            0u)
      << shortPin.err;
  EXPECT_FALSE(fs::exists(dir.File("BATLINK.CFG")));
  // Eight digits pass config make, but the unsigned result is refused on this computer, as config
  // show states.
  ASSERT_EQ(make("12345678").status, 0);
  const auto shown = RunCli(dir, "'" + dir.File("etc") + "' config show BATLINK.CFG", underPolicy);
  EXPECT_NE(shown.out.find("Policy: " + dir.File("etc/policy") +
                           "\n  line 2 is not understood: signatures are required\n"
                           "  only configurations signed by a trusted key are accepted (0 "
                           "trusted)\n  a new PIN has at least 8 digits\n"
                           "On this computer: refused: The file is not signed"),
            std::string::npos)
      << shown.out;
}

}  // namespace
