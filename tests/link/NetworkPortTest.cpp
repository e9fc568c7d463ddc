// The network port against a real network serial server: ser2net in front of
// batlink-sim's pseudo-terminal. A pseudo-terminal has no modem lines, so the
// server can neither report a ring indicator nor set DTR: every port here is an
// adapter without box detection, which is what these tests hold it to.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>

#include <memory>

#include "ComPortServerScript.h"
#include "link/NamedPort.h"
#include "sim/SimProcess.h"
#include "support/Ser2netProcess.h"
#include "support/TempDir.h"

namespace {

class NetworkPortTest : public ::testing::Test {
 protected:
  TTempDir dir;
  std::unique_ptr<TSimProcess> sim;
  TNamedPort port;

  void SetUp() override {
    sim = std::make_unique<TSimProcess>(
        std::vector<std::string>{"--link", dir.File("charger-link"), "--address", "3"},
        dir.File("sim.err"));
    ASSERT_EQ(sim->ReadLine(), "ready " + dir.File("charger-link"));
  }

  // A server for the charger's device, started.
  std::unique_ptr<TSer2netProcess> Serve(TSer2netProcess::TKind kind) {
    return StartedServer(dir, dir.File("charger-link"), kind);
  }

  // The rate the server's device runs at.
  speed_t DeviceSpeed() const { return TerminalSpeed(dir.File("charger-link")); }

  // Sends `sent` and reads as many bytes back.
  TBytes Exchange(const TBytes& sent, std::size_t count) {
    for (const std::uint8_t byte : sent) EXPECT_EQ(port.WriteByte(byte), 0);
    TBytes got;
    for (std::size_t i = 0; i < count; ++i) {
      const int value = port.ReadByte(kByteWaitMs);
      if (value < 0) break;
      got.push_back(static_cast<std::uint8_t>(value));
    }
    return got;
  }
};

TEST_F(NetworkPortTest, BothKindsCarryEveryByteAndNeedNoBoxDetection) {
  for (const auto kind : {TSer2netProcess::raw, TSer2netProcess::comPort}) {
    const auto server = Serve(kind);
    const std::string alias = "socket://127.0.0.1:" + std::to_string(server->Port());
    for (const std::string& name : {server->Name(), kind == TSer2netProcess::raw ? alias : ""}) {
      if (name.empty()) continue;
      ASSERT_EQ(port.Open(name, 2, 8, 0, 0), TPortResult::ready) << name << ": " << port.failure;
      EXPECT_EQ(port.isOpen, 1);
      EXPECT_EQ(port.GetBaudRate(), kAdapterWithoutBoxRate) << name;
      EXPECT_EQ(port.SetDtr(1), -3) << name;
      EXPECT_EQ(port.DetectBox(), TBoxDetection::none) << name;
      EXPECT_EQ(port.isOpen, 1) << name;
      // The wake-up is four bytes 0xFF, the telnet escape byte: each must cross
      // the server once, both ways.
      EXPECT_EQ(Exchange({0xFF, 0xFF, 0xFF, 0xFF}, 4), (TBytes{0xFF, 0xFF, 0xFF, 0xFF})) << name;
      EXPECT_EQ(Exchange({'^', 3}, 3), (TBytes{'^', 3, 3})) << name;
      EXPECT_EQ(port.PollByte(), -1) << name;
      EXPECT_EQ(port.Close(), 1);
      EXPECT_EQ(port.isOpen, 0);
    }
  }
}

TEST_F(NetworkPortTest, OnlyComPortControlChangesTheRateOfTheServersDevice) {
  {
    const auto raw = Serve(TSer2netProcess::raw);
    ASSERT_EQ(port.Open(raw->Name(), 2, 8, 0, 0), TPortResult::ready) << port.failure;
    EXPECT_FALSE(port.CanChangeRate());
    EXPECT_EQ(port.SetBaudRate(2400), 1);
    EXPECT_EQ(port.SetBaudRate(4800), 0);
    EXPECT_EQ(DeviceSpeed(), B2400);
  }

  const auto server = Serve(TSer2netProcess::comPort);
  ASSERT_EQ(port.Open(server->Name(), 2, 8, 0, 0), TPortResult::ready) << port.failure;
  EXPECT_TRUE(port.CanChangeRate());
  EXPECT_EQ(DeviceSpeed(), B2400);
  // SetBaudRate returns once the server has confirmed the rate.
  EXPECT_EQ(port.SetBaudRate(4800), 1);
  EXPECT_EQ(DeviceSpeed(), B4800);
  EXPECT_EQ(Exchange({'^', 3}, 3), (TBytes{'^', 3, 3}));
  EXPECT_EQ(port.SetBaudRate(2400), 1);
  EXPECT_EQ(DeviceSpeed(), B2400);
}

TEST_F(NetworkPortTest, ADroppedConnectionIsAPortThatIsGoneUntilTheServerIsBack) {
  for (const auto kind : {TSer2netProcess::raw, TSer2netProcess::comPort}) {
    const auto server = Serve(kind);
    const std::string& name = server->Name();
    ASSERT_EQ(port.Open(name, 2, 8, 0, 0), TPortResult::ready) << name << ": " << port.failure;
    server->Stop();
    port.WriteByte(0xFF);  // may still go out, into the void
    EXPECT_EQ(port.ReadByte(kByteWaitMs), -1) << name;
    EXPECT_EQ(port.isOpen, 0) << name;
    EXPECT_EQ(port.failure, "the connection was closed") << name;

    EXPECT_EQ(port.Open(name, 2, 8, 0, 0), TPortResult::notOpened) << name;
    EXPECT_EQ(port.failure, "connection refused") << name;

    ASSERT_TRUE(server->Start()) << server->Log();
    ASSERT_EQ(port.Open(name, 2, 8, 0, 0), TPortResult::ready) << name << ": " << port.failure;
    EXPECT_EQ(Exchange({'^', 3}, 3), (TBytes{'^', 3, 3})) << name;
    port.Close();
  }
}

TEST_F(NetworkPortTest, AServerThatIsNoneSaysWhy) {
  // Listens and accepts, but speaks no telnet.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string silentPort = std::to_string(ntohs(address.sin_port));

  struct TCase {
    std::string name;
    TPortResult result;
    std::string failure;
  };
  const TCase cases[] = {
      {"rfc2217://127.0.0.1:" + silentPort, TPortResult::settingsRefused,
       "the server does not answer the com-port option"},
      {"tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort()), TPortResult::notOpened,
       "connection refused"},
      {"tcp://127.0.0.1", TPortResult::notOpened, "HOST:PORT expected after tcp://"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(port.Open(c.name, 2, 8, 0, 0), c.result) << c.name;
    EXPECT_EQ(port.isOpen, 0) << c.name;
    EXPECT_EQ(port.failure, c.failure) << c.name;
  }
  close(silent);
}

}  // namespace

namespace {

// A box behind a server port with modem lines: what ser2net on a
// pseudo-terminal cannot show, against a server scripted after the RFC.
TEST(NetworkPortModemLines, ABoxBehindTheServerIsFoundByItsRingIndicatorLoop) {
  struct TCase {
    bool ringStuckOn;
    TBoxDetection detected;
  };
  for (const TCase c :
       {TCase{false, TBoxDetection::found}, TCase{true, TBoxDetection::ringStuck}}) {
    TComPortServerScript server(c.ringStuckOn);
    TNamedPort port;
    const std::string name = "rfc2217://127.0.0.1:" + std::to_string(server.Port());
    ASSERT_EQ(port.Open(name, 2, 8, 0, 0), TPortResult::ready) << port.failure;
    // A port with modem lines reads back the rate it was opened with, so the
    // monitor looks for the box instead of taking an adapter without one.
    EXPECT_EQ(port.GetBaudRate(), 2);
    EXPECT_EQ(port.DetectBox(), c.detected);
    EXPECT_EQ(port.ReadByte(0), -1);
    ASSERT_EQ(port.WriteByte(0xFF), 0);
    EXPECT_EQ(port.ReadByte(kByteWaitMs), 0xFF);
    port.Close();

    // 2400 baud 8N1 without flow control, the DTR state asked for, every modem
    // line reported, RTS on; then the loop: DTR on, off (the ring indicator
    // follows), on again, and RTS on for a box; RTS off at the close.
    std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 8},     {3, 1},  {4, 1}, {5, 1},
                                                 {5, 7}, {11, 0xFF}, {5, 11}, {5, 8}};
    if (!c.ringStuckOn) expected.insert(expected.end(), {{5, 9}, {5, 8}, {5, 11}});
    expected.push_back({5, 12});
    EXPECT_EQ(server.Commands(), expected) << c.ringStuckOn;
  }
}

}  // namespace
