#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <initializer_list>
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

  // A short answer that comes well after the soonest a line allows: the port
  // then takes the answers after it in one go.
  void AnswerAtTheLinesPace() {
    comm.ExpectAnswer(1, 1);
    std::thread later([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      far.Send({0x00});
    });
    EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x00);
    later.join();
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

// The bytes of an expected answer that come within its time are all there
// when its first byte is returned: one wake-up for the answer, not one a byte.
TEST_F(CommTest, AnExpectedAnswerIsTakenInOneGo) {
  ASSERT_NE(comm.SetBaudRate(2400), 0);
  AnswerAtTheLinesPace();
  comm.ExpectAnswer(3, 96);  // 400 ms at 2400 baud
  std::thread sender([this] {
    for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0x11, 0x00, 0x33}) {
      far.Send({value});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const int first = comm.ReadByte(TPseudoTerminal::kWaitMs);
  const int second = comm.PollByte();
  const int third = comm.PollByte();
  sender.join();

  EXPECT_EQ(first, 0x11);
  EXPECT_EQ(second, 0x00);
  EXPECT_EQ(third, 0x33);
}

// Waiting for an answer changes no read's time-out: a byte later than the
// answer was expected is still read, one that comes within the read's time-out
// is returned although the answer was expected far later, and a missing one
// times out no sooner than before.
TEST_F(CommTest, AnExpectedAnswerKeepsEveryReadsTimeOut) {
  using std::chrono::milliseconds;
  ASSERT_NE(comm.SetBaudRate(4800), 0);
  AnswerAtTheLinesPace();
  comm.ExpectAnswer(3, 1);
  std::thread late([this] {
    std::this_thread::sleep_for(milliseconds(100));
    far.Send({0x5A});
  });
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x5A);
  late.join();

  comm.ExpectAnswer(2, 2000);  // over four seconds at 4800 baud
  const auto start = std::chrono::steady_clock::now();
  std::thread soon([this] {
    std::this_thread::sleep_for(milliseconds(20));
    far.Send({0x00});
  });
  EXPECT_EQ(comm.ReadByte(200), 0x00);
  soon.join();
  const auto beforeTimeOut = std::chrono::steady_clock::now();
  EXPECT_EQ(comm.ReadByte(50), -1);
  const auto end = std::chrono::steady_clock::now();

  EXPECT_GE(end - beforeTimeOut, milliseconds(50));
  EXPECT_LT(end - start, milliseconds(TPseudoTerminal::kWaitMs));
}

// An expected answer is no longer waited for once its bytes are read or the
// next command goes out: a later read returns its byte as it comes.
TEST_F(CommTest, AnExpectationEndsWithItsBytesOrTheNextWrite) {
  using std::chrono::milliseconds;
  ASSERT_NE(comm.SetBaudRate(4800), 0);
  AnswerAtTheLinesPace();
  for (const bool byWrite : {false, true}) {
    comm.ExpectAnswer(1, 2000);  // over four seconds at 4800 baud
    if (byWrite) {
      EXPECT_EQ(comm.WriteByte(0x76), 0);
      EXPECT_EQ(far.Receive(), 0x76);
    } else {
      // Taken at the end of the read's time-out, as the answer is due far later.
      ASSERT_TRUE(far.Send({0x01}));
      EXPECT_EQ(comm.ReadByte(100), 0x01);
    }
    std::thread sender([this] {
      std::this_thread::sleep_for(milliseconds(20));
      far.Send({0x02});
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x02) << byWrite;
    const auto waited = std::chrono::steady_clock::now() - start;
    sender.join();

    // Far less than the read's own time-out, to which a sleep would run.
    EXPECT_LT(waited, milliseconds(TPseudoTerminal::kWaitMs / 2)) << byWrite;
  }
}

// A peer that answers sooner than a line could (a virtual charger without
// pace) is never waited for: its answers are read as they come.
TEST_F(CommTest, AnAnswerSoonerThanTheLineAllowsIsNotWaitedFor) {
  ASSERT_NE(comm.SetBaudRate(2400), 0);
  comm.ExpectAnswer(1, 48);  // 200 ms at 2400 baud
  ASSERT_TRUE(far.Send({0x01}));
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x01);

  comm.ExpectAnswer(2, 960);  // four seconds
  ASSERT_TRUE(far.Send({0x02, 0x03}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x02);
  EXPECT_EQ(comm.ReadByte(TPseudoTerminal::kWaitMs), 0x03);

  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(TPseudoTerminal::kWaitMs / 2));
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
