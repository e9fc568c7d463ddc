// What the command line says when the line to the charger is not what it
// should be: each case says what is wrong and what to check.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "CliCharger.h"
#include "link/Comm.h"

namespace {

// A charger at another address than the configuration's is no lost port.
TEST_F(CliCharger, AChargerThatDoesNotAnswerIsNamedAsSuch) {
  StartCharger({});
  ASSERT_EQ(RunCli(dir,
                   "config make --address 4 --rights 31 --user 189 --pin 1357 --about a b c "
                   "-o BATLINK.CFG")
                .status,
            0);
  const auto run = Cli("info");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batlink-cli: no charger answers on " + dir.File("charger-link") +
                         ": check the charger address in BATLINK.CFG, that the charger is "
                         "switched on, and the cables to and from the communication box\n");
  StopCharger();
}

// Two programs on one port: the second is told the port is busy.
TEST_F(CliCharger, APortAnotherProgramHoldsIsCalledBusy) {
  StartCharger({});
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  const QCoreApplication qt(argc, argv);
  TComm other;
  ASSERT_EQ(other.Open(dir.File("charger-link"), 9600, 8, 0, 0), TPortResult::ready)
      << other.failure;
  const auto run = Cli("info");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "batlink-cli: cannot open the serial port " + dir.File("charger-link") +
                         ": the port is busy: another program has it open\n");
  other.Close();
  StopCharger();
}

TEST(CliPort, AnEmptyPortNameIsAUsageMistake) {
  TTempDir dir;
  for (const char* arguments : {"--port '' info", "--port= read -o x.T61"}) {
    const auto run = RunCli(dir, arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.err.rfind("batlink-cli: --port needs the name of a serial port\n", 0), 0u)
        << run.err;
  }
}

}  // namespace
