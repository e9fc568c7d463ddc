#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/Comm.h"
#include "link/PseudoTerminal.h"
#include "link/QuietNotifierWarnings.h"

namespace {

// A port opened the way the connection monitor opens it, on a pseudo-terminal.
struct CommTest : ::testing::Test {
  TPseudoTerminal far;
  TComm comm;

  void SetUp() override {
    ASSERT_TRUE(far.Valid());
    ASSERT_EQ(comm.Open(far.SlavePath(), kOpenRateValue, 8, 0, 0), TPortResult::ready);
  }
};

TEST_F(CommTest, OpensWithTheRateValue2AsAnAdapterWithoutBox) {
  EXPECT_EQ(comm.isOpen, 1);
  EXPECT_FALSE(comm.HasModemLines());
  EXPECT_EQ(comm.GetBaudRate(), kAdapterWithoutBoxRate);
  EXPECT_NE(comm.SetBaudRate(2400), 0);
  EXPECT_NE(comm.SetBaudRate(4800), 0);
}

TEST_F(CommTest, BytesGoOutAtOnce) {
  for (const std::uint8_t value : std::vector<std::uint8_t>{0x41, 0x00, 0xFF}) {
    EXPECT_EQ(comm.WriteByte(value), 0);
    EXPECT_EQ(far.Receive(), value);
  }
}

TEST_F(CommTest, ReceivedBytesComeInOrderAndZeroIsData) {
  ASSERT_TRUE(far.Send({0x00, 0x7F, 0xFF}));

  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x00);
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x7F);
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0xFF);
  EXPECT_EQ(comm.PollByte(), -1);
}

TEST_F(CommTest, NothingReceivedTimesOut) {
  EXPECT_EQ(comm.PollByte(), -1);
  EXPECT_EQ(comm.ReadByte(50), -1);
  EXPECT_EQ(comm.ReadByte(0), -1);
}

TEST_F(CommTest, PollByteTakesAWaitingByte) {
  ASSERT_TRUE(far.Send({0x00}));
  ASSERT_TRUE(far.ArrivedAtPort());

  EXPECT_EQ(comm.PollByte(), 0x00);
  EXPECT_EQ(comm.PollByte(), -1);
}

// The last poll after the time-out still counts: with no time at all, a byte
// already waiting is returned.
TEST_F(CommTest, ByteThereByTheFinalPollIsReturned) {
  ASSERT_TRUE(far.Send({0x5A}));
  ASSERT_TRUE(far.ArrivedAtPort());

  EXPECT_EQ(comm.ReadByte(0), 0x5A);
}

TEST_F(CommTest, ByteArrivingDuringTheWaitIsReturned) {
  std::thread sender([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    far.Send({0x00});
  });
  const int value = comm.ReadByte(5 * TPseudoTerminal::kWaitMs);
  sender.join();

  EXPECT_EQ(value, 0x00);
}

TEST_F(CommTest, RefusedModemLinesLeaveThePortOpen) {
  EXPECT_EQ(comm.SetDtr(TComm::kLineOn), -3);
  EXPECT_EQ(comm.SetRts(TComm::kLineOff), -3);
  EXPECT_FALSE(comm.RingIndicator());
  EXPECT_EQ(comm.DetectBox(), TBoxDetection::none);

  EXPECT_EQ(comm.isOpen, 1);
  EXPECT_EQ(comm.WriteByte(0x33), 0);
  EXPECT_EQ(far.Receive(), 0x33);
}

TEST_F(CommTest, CloseEndsEveryOperation) {
  EXPECT_NE(comm.Close(), 0);
  EXPECT_EQ(comm.isOpen, 0);

  EXPECT_EQ(comm.WriteByte(0x41), -1);
  EXPECT_EQ(comm.PollByte(), -1);
  EXPECT_EQ(comm.ReadByte(50), -1);
  EXPECT_EQ(comm.SetBaudRate(2400), 0);
  EXPECT_EQ(comm.GetBaudRate(), -2);
  EXPECT_EQ(comm.SetDtr(TComm::kLineOn), -2);
  EXPECT_EQ(comm.Configure(2400, 8, 0, 0), TPortResult::noDevice);
  EXPECT_EQ(comm.Close(), 0);
}

TEST_F(CommTest, OpenOnAnOpenPortReopensIt) {
  EXPECT_EQ(comm.Open(far.SlavePath(), 2400, 8, 0, 0), TPortResult::ready);
  EXPECT_EQ(comm.WriteByte(0x44), 0);
  EXPECT_EQ(far.Receive(), 0x44);
}

TEST_F(CommTest, RefusedSettingsMarkThePortNotOpen) {
  EXPECT_EQ(comm.Configure(2400, 9, 0, 0), TPortResult::settingsRefused);
  EXPECT_EQ(comm.isOpen, 0);
  EXPECT_EQ(comm.Open(far.SlavePath(), 2400, 8, 7, 0), TPortResult::settingsRefused);
  EXPECT_EQ(comm.isOpen, 0);
  EXPECT_EQ(comm.Open(far.SlavePath(), 2400, 8, 0, 0), TPortResult::ready);
}

TEST(CommOpenTest, MissingDeviceFails) {
  TComm comm;
  EXPECT_EQ(comm.Open("/dev/batlink-no-such-port", kOpenRateValue, 8, 0, 0),
            TPortResult::notOpened);
  EXPECT_EQ(comm.isOpen, 0);
}

TEST(CommListTest, ListAppendsSerialDevicesButNoPseudoTerminal) {
  TPseudoTerminal far;
  ASSERT_TRUE(far.Valid());
  TComm comm;
  std::vector<std::string> ports{"kept"};

  comm.ListPorts(ports);
  ASSERT_FALSE(ports.empty());
  EXPECT_EQ(ports.front(), "kept");
  EXPECT_EQ(std::ranges::count(ports, far.SlavePath()), 0);
  for (const std::string& port : ports) EXPECT_NE(port.rfind("/dev/pts/", 0), 0u) << port;
}

std::vector<QString> recorded;
void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
  recorded.push_back(text);
}

TEST(QuietNotifierWarningsTest, DropsOnlyTheNotifierWarningWhileInScope) {
  recorded.clear();
  const QtMessageHandler before = qInstallMessageHandler(Record);
  {
    const TQuietNotifierWarnings quiet;
    qWarning("QSocketNotifier: Can only be used with threads started with QThread");
    qWarning("another warning");
  }
  qWarning("QSocketNotifier: Can only be used with threads started with QThread");
  qInstallMessageHandler(before);

  EXPECT_EQ(recorded, (std::vector<QString>{
                          "another warning",
                          "QSocketNotifier: Can only be used with threads started with QThread"}));
}

TEST(QuietNotifierWarningsTest, PortWithoutApplicationObjectStaysQuiet) {
  TPseudoTerminal far;
  ASSERT_TRUE(far.Valid());
  recorded.clear();
  const QtMessageHandler before = qInstallMessageHandler(Record);
  TComm comm;
  const TPortResult opened = comm.Open(far.SlavePath(), 2400, 8, 0, 0);
  const int written = comm.WriteByte(0x01);
  comm.Close();
  qInstallMessageHandler(before);

  EXPECT_EQ(opened, TPortResult::ready);
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(recorded.empty()) << recorded.front().toStdString();
}

}  // namespace
