#include <gtest/gtest.h>

#include <QtGlobal>
#include <filesystem>

#include "CliRunner.h"
#include "base/BuildInfo.h"

namespace fs = std::filesystem;

namespace {

// --version of every program: the project's version and the Qt it runs with.
// The window answers without a display (an X display that is not there would
// end it before it could print).
TEST(CliInstall, EveryProgramTellsItsVersion) {
  TTempDir dir;
  const std::string qt = std::string(" (Qt ") + qVersion() + ")\n";
  const auto cli = RunCli(dir, "--version");
  EXPECT_EQ(cli.status, 0);
  EXPECT_EQ(cli.out, std::string("batlink-cli ") + kProjectVersion + qt);

  const auto window =
      RunCli(dir, "--version",
             TCliSetup()
                 .Program(BATLINK_WINDOW)
                 .Environment("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"));
  EXPECT_EQ(window.status, 0) << window.err;
  EXPECT_EQ(window.out, std::string("batlink ") + kProjectVersion + qt);
  const auto help =
      RunCli(dir, "--help",
             TCliSetup()
                 .Program(BATLINK_WINDOW)
                 .Environment("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"));
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("usage: batlink [--install-dir DIR]", 0), 0u) << help.out;

  const auto sim = RunCli(dir, "--version", TCliSetup().Program(BATLINK_SIM));
  EXPECT_EQ(sim.status, 0);
  EXPECT_EQ(sim.out, std::string("batlink-sim ") + kProjectVersion + "\n");
}

// The configuration is looked for in --install-dir, BATLINK_HOME, the program's
// folder and /etc/batlink; a missing one names them all.
TEST(CliInstall, TheConfigurationComesFromTheFirstPlaceThatHasIt) {
  TTempDir dir;
  fs::create_directories(dir.File("home"));
  fs::create_directories(dir.File("empty"));
  const auto made = RunCli(dir,
                           "config make --address 5 --rights 31 --user 189 --pin 1357 --about "
                           "'TAV service' 'Road 1' '+1 555' -o home/BATLINK.CFG");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string home = "BATLINK_HOME='" + dir.File("home") + "'";

  const auto fromHome = RunCli(dir, "--install-dir empty new -o fresh", home);
  EXPECT_EQ(fromHome.status, 0) << fromHome.err;
  EXPECT_TRUE(fs::exists(dir.File("fresh.T61")));

  if (fs::exists("/etc/batlink/BATLINK.CFG"))
    GTEST_SKIP() << "this computer has a configuration for every user";
  const auto nowhere =
      RunCli(dir, "--install-dir empty new -o again", "BATLINK_HOME='" + dir.File("empty") + "/'");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err,
            "File not found: BATLINK.CFG  =>  Read the installation instructions!\n"
            "Looked in:\nempty\n" +
                dir.File("empty") + "/\n" + BATLINK_BIN_DIR + "\n/etc/batlink\n");
  EXPECT_FALSE(fs::exists(dir.File("again.T61")));
}

}  // namespace
