/*
 * Drives TConnectionMonitor tick by tick against a fake serial port whose far end can be empty, a
 * communication box alone, or a simulated charger. The fixture wires the port, protocol link,
 * charger commands, shared image and monitor state together with a view double. Each test changes
 * the far end, the charger's setup or the list of present ports between ticks. It then checks the
 * panel texts, the tick interval, the view notifications, and whether the charger was read.
 * Counters on the port and the view show how often the monitor detects the box, lists devices and
 * notifies the view.
 */
#include <gtest/gtest.h>

#include "session/ConnectionMonitor.h"
#include "sim/SimulatedLine.h"
#include "support/HostDouble.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"

namespace {

// What is at the other end of the port.
enum class TFarEnd { nothing, boxOnly, charger };

// A serial port with a communication box and a virtual charger behind it.
class TFakePort : public TSerialPort {
 public:
  explicit TFakePort(TSimulatedLine& line) : line_(line) {}

  // Selects where reads and writes go: to the simulated line only for a charger, otherwise to the
  // box's echoes.
  TFarEnd farEnd = TFarEnd::charger;
  // Open succeeds only for names in this list, so removing a name simulates an unplugged adapter.
  std::vector<std::string> present = {"/dev/ttyS0", "/dev/ttyUSB0"};
  // Returned by GetBaudRate; AnAdapterWithoutBoxDetection sets kAdapterWithoutBoxRate here.
  int readBackRate = kSlowRate;
  int boxDetections = 0;
  int opens = 0;
  int listings = 0;
  std::string deviceListMark;  // empty: the system has none

  TPortResult Open(const std::string& name, int, int, int, int) override {
    ++opens;
    isOpen = std::find(present.begin(), present.end(), name) != present.end() ? 1 : 0;
    return isOpen ? TPortResult::ready : TPortResult::notOpened;
  }
  int Close() override {
    isOpen = 0;
    return 1;
  }
  int GetBaudRate() override { return readBackRate; }
  // Rate changes go to the simulated line, so the charger sees them.
  int SetBaudRate(int rate) override { return line_.SetBaudRate(rate); }
  int SetDtr(int) override { return 0; }
  int SetRts(int) override { return 0; }
  bool RingIndicator() override { return false; }
  TBoxDetection DetectBox() override {
    ++boxDetections;
    return farEnd == TFarEnd::nothing ? TBoxDetection::none : TBoxDetection::found;
  }
  std::string DeviceListMark() override { return deviceListMark; }
  // Appends to the caller's list without clearing it, and counts each call so tests can see when
  // the monitor lists again.
  void ListPorts(std::vector<std::string>& list) override {
    ++listings;
    list.insert(list.end(), present.begin(), present.end());
  }
  int PollByte() override { return farEnd == TFarEnd::charger ? line_.PollByte() : Echoed(); }
  int ReadByte(unsigned timeoutMs) override {
    return farEnd == TFarEnd::charger ? line_.ReadByte(timeoutMs) : Echoed();
  }
  int WriteByte(std::uint8_t value) override {
    if (farEnd == TFarEnd::charger) return line_.WriteByte(value);
    // A box without a charger answers the wake-up on its own.
    if (farEnd == TFarEnd::boxOnly && value == 0xFF) ++boxEchoes_;
    return 0;
  }

 private:
  // Hands back each pending 0xFF once; with none pending it returns -1, as an empty line would.
  int Echoed() {
    if (boxEchoes_ == 0) return -1;
    --boxEchoes_;
    return 0xFF;
  }
  TSimulatedLine& line_;
  int boxEchoes_ = 0;
};

// Counts each notification and keeps the last firmware refusal, so tests can check what the
// monitor reported.
class TViewDouble : public TMonitorView {
 public:
  int selectionChanges = 0, imageChanges = 0, portChanges = 0, captions = 0;
  std::optional<TMessage> refusal;
  void SetCaption() override { ++captions; }
  void SelectionChanged() override { ++selectionChanges; }
  void ImageChanged() override { ++imageChanges; }
  void PortsChanged(const std::vector<std::string>&, const std::string&) override { ++portChanges; }
  void FirmwareRefused(const TMessage& message) override { refusal = message; }
};

struct MonitorFixture : ::testing::Test {
  // The charger starts from a valid image page, and tests change its setup through line.Charger()
  // between ticks.
  TSimulatedLine line{TVirtualCharger(TChargerSetup{1, 5, 1, 5, false}, ValidImage(1, 3).page)};
  TFakePort port{line};
  TScriptedUi ui;
  THostDouble host;
  TMonitorSwitch monitorSwitch;
  TParameters image;
  TFieldEditor fields{image, TNumberFormat{}};
  TMonitorState state;
  TProtocol link{port, ui};
  TChargerCommands commands{link, fields, ui, host, state, monitorSwitch, "1234"};
  TViewDouble view;
  // Declared after everything it refers to, since members are built in declaration order.
  TConnectionMonitor monitor{port, link, commands, image, state, view, 31};

  void SetUp() override {
    // SetUp runs after construction, so the address and port name are set before any test ticks.
    link.chargerAddress = 1;
    port.portName = "/dev/ttyUSB0";
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) monitor.Tick();
  }
};

TEST_F(MonitorFixture, ConnectsToACharger) {
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().port, "/dev/ttyUSB0 USB");
  EXPECT_EQ(monitor.Panels().connection, "Connected");
  EXPECT_EQ(monitor.Panels().charger, "TAV Charger");
  // Connected ticks run every 500 ms; while disconnected the interval drops to 100 ms.
  EXPECT_EQ(monitor.intervalMs, 500);
  EXPECT_EQ(image.versionHundredths, 205);
  EXPECT_EQ(view.selectionChanges, 1);
  monitor.Tick();
  // The selection is announced once on connecting, not again on later ticks with the same charger.
  EXPECT_EQ(view.selectionChanges, 1);
}

// The panels are read from the monitor's state: before its first look they
// show nothing, a pause shows over the connection and goes with it.
TEST_F(MonitorFixture, PanelsFollowTheStateAndThePause) {
  EXPECT_EQ(monitor.Panels().port, "-");
  EXPECT_EQ(monitor.Panels().connection, "-");
  EXPECT_EQ(monitor.Panels().charger, "-");
  monitor.Tick();
  monitor.SetPaused(true);
  // Pausing replaces only the connection panel; the charger panel still shows the last charger.
  EXPECT_EQ(monitor.Panels().connection, "paused while a message is open");
  EXPECT_EQ(monitor.Panels().charger, "TAV Charger");
  monitor.SetPaused(false);
  EXPECT_EQ(monitor.Panels().connection, "Connected");
  port.farEnd = TFarEnd::nothing;
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().connection, "Connecting");
  EXPECT_EQ(monitor.Panels().charger, "");
  EXPECT_EQ(monitor.Panels().port, "/dev/ttyUSB0 USB");
}

// Fifty failed ticks still read "Connecting"; the 51st switches to "Disconnected".
TEST_F(MonitorFixture, WithoutACableItSaysDisconnectedAfterFiftyTicks) {
  port.farEnd = TFarEnd::nothing;
  Ticks(50);
  EXPECT_EQ(monitor.Panels().connection, "Connecting");
  const int detections = port.boxDetections;
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().connection, "Disconnected");
  EXPECT_EQ(monitor.Panels().charger,
            "Please check if the cable is connected to the communication box");
  // The box is still probed on every tick while disconnected.
  EXPECT_EQ(port.boxDetections, detections + 1);  // on every such tick
  EXPECT_EQ(monitor.intervalMs, 100);
}

TEST_F(MonitorFixture, ABoxWithoutAChargerSaysNotResponding) {
  port.farEnd = TFarEnd::boxOnly;
  Ticks(30);
  EXPECT_EQ(monitor.Panels().connection, "Connecting");
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().connection, "Not responding");
  EXPECT_EQ(monitor.Panels().charger,
            "Please check if charger is connected to the communication box");
  // The cable pulled: the attempts are shared, 20 more to "Disconnected".
  port.farEnd = TFarEnd::nothing;
  // After the box-only ticks, the 21st tick with nothing at the far end already reads
  // "Disconnected", far sooner than the 51 ticks from a fresh start.
  Ticks(20);
  EXPECT_EQ(monitor.Panels().connection, "Connecting");
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().connection, "Disconnected");
  // The charger switched on: connected at the next tick.
  port.farEnd = TFarEnd::charger;
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().connection, "Connected");
}

TEST_F(MonitorFixture, UnsupportedFirmwareIsRefusedOnTheFourthAnswer) {
  line.Charger().Setup().versionCode = 7;
  // Three answers with the unsupported version are tolerated; the refusal comes on the fourth.
  Ticks(3);
  EXPECT_EQ(monitor.Panels().connection, "Connected");
  EXPECT_FALSE(view.refusal);
  monitor.Tick();
  ASSERT_TRUE(view.refusal);
  // versionCode 7 is shown as v2.07 in the message.
  EXPECT_EQ(view.refusal->text,
            "This version of the software package does not support the charger\nwhich is "
            "connected to the PC.\n\n>>> Charger firmware: v2.07\n\nPlease use the correct version "
            "of the software package.\n");
  // The monitor disables itself after refusing, and the test re-enables it by hand.
  EXPECT_FALSE(monitor.enabled);

  line.Charger().Setup().versionCode = 6;
  image.badVersionCount = 2;
  monitor.enabled = true;
  view.refusal.reset();
  monitor.Tick();  // a supported answer in between resets the count
  EXPECT_EQ(image.badVersionCount, 0);
}

TEST_F(MonitorFixture, ReadsAutomaticallyOnceWhenAllowed) {
  image.autoRead = 1;
  monitor.Tick();
  // With autoRead set, the first connected tick reads the charger's page into the image.
  EXPECT_EQ(image.valid, 1);
  EXPECT_EQ(image.page, line.Charger().Page());
  const auto written = line.BytesWritten();
  Ticks(3);
  // The three later ticks write fewer than 40 bytes between them, so no second page read took
  // place.
  EXPECT_LT(line.BytesWritten() - written, 40u);  // no further reads
}

TEST_F(MonitorFixture, AFailedAutomaticReadIsNotRepeated) {
  image.autoRead = 1;
  line.Charger().Page()[78] ^= 1;  // the charger's calibration is unsound
  monitor.Tick();
  EXPECT_EQ(image.valid, 0);
  // The attempt is recorded even though the read failed, which keeps later ticks from trying
  // again.
  EXPECT_EQ(state.autoReadTried, 1);
  const auto written = line.BytesWritten();
  Ticks(3);
  EXPECT_LT(line.BytesWritten() - written, 40u);
}

TEST_F(MonitorFixture, NoAutomaticReadAfterAFileWasLoaded) {
  image.autoRead = 1;
  // A loaded file stops automatic reads, so the loaded image is not replaced.
  state.loadedFromFile = true;
  Ticks(2);
  EXPECT_EQ(image.valid, 0);
}

TEST_F(MonitorFixture, PortsFollowTheSystem) {
  Ticks(10);
  EXPECT_EQ(monitor.Ports(), port.present);
  // The adapter of the open port is removed: the port closes and shows "- ".
  port.present = {"/dev/ttyS0"};
  Ticks(10);
  EXPECT_EQ(monitor.Ports(), port.present);
  // Once the open port's name is gone, the next tick shows "- " and clears the link's selection.
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().port, "- ");
  EXPECT_EQ(link.selected, 0);
}

TEST_F(MonitorFixture, DevicesAreListedAgainOnlyWhenTheSystemMarksAChange) {
  port.farEnd = TFarEnd::nothing;  // 100 ms ticks, the port list every tenth
  port.deviceListMark = "1";
  Ticks(300);
  // 300 ticks with an unchanged mark list the devices only once.
  EXPECT_EQ(port.listings, 1);
  // An adapter plugged in: in the menu within ten ticks.
  port.present.push_back("/dev/ttyUSB1");
  // A new mark makes the monitor list the devices again within ten ticks.
  port.deviceListMark = "2";
  Ticks(10);
  EXPECT_EQ(monitor.Ports(), port.present);
  // The adapter of the open port removed: closed as before.
  port.present = {"/dev/ttyS0"};
  port.deviceListMark = "3";
  Ticks(10);
  EXPECT_EQ(monitor.Ports(), port.present);
  // One listing per mark value: the first, "2" and "3".
  EXPECT_EQ(port.listings, 3);
  monitor.Tick();
  EXPECT_EQ(monitor.Panels().port, "- ");
}

TEST_F(MonitorFixture, AnAdapterWithoutBoxDetection) {
  port.readBackRate = kAdapterWithoutBoxRate;
  monitor.Tick();
  // The read-back rate marks the adapter, which is shown as ALL-USB and never probed for a box.
  EXPECT_EQ(monitor.Panels().port, "/dev/ttyUSB0 ALL-USB");
  EXPECT_EQ(port.boxDetections, 0);
}

}  // namespace
