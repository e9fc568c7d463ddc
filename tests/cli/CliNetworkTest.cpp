// batlink-cli on a charger behind a network serial server: ser2net, started
// here, in front of batlink-sim's pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "CliCharger.h"
#include "model/PageLayout.h"
#include "support/Ser2netProcess.h"

namespace {

// Adds to the CliCharger fixture a ser2net server in front of the simulated charger's link file,
// and a way to run the command line against one named port.
class CliNetwork : public CliCharger {
 protected:
  // A server for the charger's device, started.
  std::unique_ptr<TSer2netProcess> Serve(TSer2netProcess::TKind kind) {
    // The server forwards to the charger-link file in the test's folder; kind picks which of the
    // two protocols it speaks to clients.
    auto server = std::make_unique<TSer2netProcess>(dir, dir.File("charger-link"), kind);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; on failure the server's log is printed and the server is still returned.
    EXPECT_TRUE(server->Start()) << server->Log();
    return server;
  }

  TCliRun CliOn(const std::string& port, const std::string& arguments) {
    // The port name is wrapped in single quotes because RunCli hands the arguments to a shell.
    return RunCli(dir, "--install-dir . --port '" + port + "' " + arguments);
  }
};

TEST_F(CliNetwork, EveryChargerCommandWorksThroughEitherKindOfServer) {
  StartCharger({"--version-code", "6"});
  const auto raw = Serve(TSer2netProcess::raw);
  const auto comPort = Serve(TSer2netProcess::comPort);
  const auto edited =
      Cli("set '" + ShippedSet("Sample.T61") + "' p1.maxVoltage=28.0 restartDays=9 -o set");
  ASSERT_EQ(edited.status, 0) << edited.err;
  TPage written{};

  const std::string names[] = {raw->Name(), "socket://127.0.0.1:" + std::to_string(raw->Port()),
                               comPort->Name()};
  for (const std::string& name : names) {
    const auto info = CliOn(name, "info");
    ASSERT_EQ(info.status, 0) << name << ": " << info.err;
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "Port: " + name + " ALL-USB");

    const auto read = CliOn(name, "read -o read");
    ASSERT_EQ(read.status, 0) << name << ": " << read.err;
    TParameters got;
    ASSERT_EQ(LoadFile(got, dir.File("read.T61")), TLoadResult::ok);
    // Only the first pass can compare with the shipped sample, because every later pass reads back
    // what the pass before it wrote.
    if (name == names[0]) {
      EXPECT_EQ(got.page, Sample().page);
    }

    ASSERT_EQ(CliOn(name, "--yes write set.T61").status, 0) << name;
    ASSERT_EQ(CliOn(name, "read -o back").status, 0) << name;
    TParameters back;
    ASSERT_EQ(LoadFile(back, dir.File("back.T61")), TLoadResult::ok);
    // 180 is the byte the edit p1.maxVoltage=28.0 leaves in the page.
    EXPECT_EQ(back.page[PageOffset::phaseMaxVoltage], 180) << name;
    EXPECT_EQ(back.page[PageOffset::restartDays], 9) << name;

    ASSERT_EQ(CliOn(name, "transfer -o all").status, 0) << name;
    TParameters all;
    ASSERT_EQ(LoadFile(all, dir.File("all.T61")), TLoadResult::ok);
    EXPECT_EQ(all.page, back.page) << name;
    // Keeps the last pass's page for the comparison after the clears.
    written = back.page;
  }

  for (const std::string& name : {raw->Name(), comPort->Name()}) {
    ASSERT_EQ(CliOn(name, "--yes clear ah").status, 0) << name;
    ASSERT_EQ(CliOn(name, "--yes clear status").status, 0) << name;
    ASSERT_EQ(CliOn(name, "--yes erase").status, 0) << name;
  }
  // The counters cleared, the parameters as written.
  TPage expected = written;
  // Bytes 82 to 240 are zeroed, with 241 as the exclusive end; the erase run above is expected to
  // clear them.
  std::fill(expected.begin() + 82, expected.begin() + 241, 0);
  EXPECT_EQ(StopCharger(), expected);
}

TEST_F(CliNetwork, AServerThatIsNotThereIsNamed) {
  // FreeLoopbackPort gives a port nothing listens on, so the connection is refused and the run
  // must exit with status 1.
  const std::string name = "tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  const auto run = CliOn(name, "info");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batlink-cli: cannot open the serial port " + name + ": connection refused\n");
}

}  // namespace
