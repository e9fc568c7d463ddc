// The session on a network serial server: ser2net in front of batlink-sim's
// pseudo-terminal, started here. The pseudo-terminal has no modem lines, so
// both kinds of server port are adapters without box detection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <memory>

#include "files/ParameterFile.h"
#include "link/NamedPort.h"
#include "session/Session.h"
#include "sim/SimProcess.h"
#include "support/QuietSeams.h"
#include "support/Ser2netProcess.h"
#include "support/TempDir.h"

namespace {

class NetworkMonitorTest : public ::testing::Test {
 protected:
  TTempDir dir;
  std::unique_ptr<TSimProcess> sim;
  TNamedPort port;
  TQuietUi ui;
  TQuietHost host;
  TQuietView view;
  std::unique_ptr<TSession> session;

  void SetUp() override {
    // At the real line rate: a server that gathers bytes before it passes
    // them on makes the charger's answers late.
    sim = std::make_unique<TSimProcess>(
        std::vector<std::string>{"--link", dir.File("charger-link"), "--address", "3",
                                 "--version-code", "6", "--pace"},
        dir.File("sim.err"));
    ASSERT_EQ(sim->ReadLine(), "ready " + dir.File("charger-link"));
    TConfiguration configuration;
    configuration.chargerAddress = 3;
    configuration.rights = 31;
    configuration.userNumber = "189";
    session = std::make_unique<TSession>(port, TNumberFormat{}, ui, host, view, configuration, ".");
    // As the programs run it: a byte late on a loaded machine is repeated, as on a cable.
    session->SetTransferRetries(kDefaultTransferRetries);
  }

  // A server for the charger's device, started.
  std::unique_ptr<TSer2netProcess> Serve(TSer2netProcess::TKind kind) {
    return StartedServer(dir, dir.File("charger-link"), kind);
  }

  // The rate the server's device runs at.
  speed_t DeviceSpeed() const { return TerminalSpeed(dir.File("charger-link")); }

  // Ticks the monitor until it shows `state`, at most `ticks` times.
  bool TickUntil(TConnectionState state, int ticks) {
    for (int tick = 0; tick < ticks && session->Monitor().state != state; ++tick)
      session->Monitor().Tick();
    return session->Monitor().state == state;
  }
};

TEST_F(NetworkMonitorTest, ReadsThroughEitherServerAtTheRateItCanRun) {
  TParameters sample;
  ASSERT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  struct TCase {
    TSer2netProcess::TKind kind;
    bool fastRate;
    speed_t deviceSpeed;
  };
  const TCase cases[] = {
      // A raw line never asks the charger for the fast rate: the server's
      // device would stay slow while the charger went fast.
      {TSer2netProcess::raw, false, B2400},
      {TSer2netProcess::comPort, true, B4800},
  };
  for (const auto& c : cases) {
    const auto server = Serve(c.kind);
    const std::string& name = server->Name();
    const TConnectResult connected = session->Connect(name);
    ASSERT_TRUE(connected.connected) << name << ": " << connected.failure;
    EXPECT_EQ(session->Monitor().Panels().port, name + " ALL-USB");
    EXPECT_EQ(session->Monitor().Panels().connection, "Connected");
    session->image.valid = 0;
    ASSERT_TRUE(session->Commands().ReadParametersFromCharger()) << name;
    EXPECT_EQ(session->image.page, sample.page) << name;
    EXPECT_EQ(session->Link().fastRate, c.fastRate) << name;
    EXPECT_EQ(DeviceSpeed(), c.deviceSpeed) << name;
    session->ClosePort();
  }
}

TEST_F(NetworkMonitorTest, ADroppedServerIsAPulledCableAndTheMonitorReconnects) {
  for (const auto kind : {TSer2netProcess::raw, TSer2netProcess::comPort}) {
    const auto server = Serve(kind);
    const std::string& name = server->Name();
    ASSERT_TRUE(session->Connect(name).connected) << name;
    server->Stop();
    // The failed line closes the port; the monitor's next ticks try to open it
    // again, by name, and say why they cannot.
    ASSERT_TRUE(TickUntil(TConnectionState::portClosed, 5)) << name;
    EXPECT_EQ(session->Monitor().Panels().charger, "cannot open " + name + ": connection refused");
    EXPECT_EQ(session->Link().selected, 0);
    session->Monitor().Tick();
    EXPECT_EQ(session->Monitor().state, TConnectionState::portClosed);

    ASSERT_TRUE(server->Start()) << server->Log();
    // A loaded machine may let a tick's first bytes run late: the monitor then
    // tries again on the next, as on a cable.
    ASSERT_TRUE(TickUntil(TConnectionState::connected, 30)) << name;
    EXPECT_EQ(session->Monitor().Panels().port, name + " ALL-USB");
    EXPECT_EQ(session->Monitor().Panels().charger, "TAV Charger, serial 4660");
    session->ClosePort();
  }
}

}  // namespace
