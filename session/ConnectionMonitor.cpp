/*
 * Runs the link to the charger one timer tick at a time. Each Tick reopens a closed port, wakes
 * the link and tries to select the charger at its address. It then moves the monitor through
 * connecting, not responding, disconnected or connected, counting attempts up to a limit. Once a
 * charger is selected, ChargerPresent reads its firmware version, refuses unsupported firmware
 * after repeated reads, reads its identity once per selection and may start an automatic parameter
 * read. What was last seen of the port, line and charger is kept in private fields that Panels
 * turns into status-bar text, and each change calls the view's PanelsChanged.
 */
#include "session/ConnectionMonitor.h"

#include <algorithm>
#include <cstdio>

#include "link/NetworkAddress.h"
#include "session/Access.h"

namespace {

// Both limits count the same connectionAttempts, which only a present charger resets to zero. At
// the idle interval of 100 ms, 30 ticks are about three seconds and 50 about five.
constexpr int kSelectAttempts = 30;  // then "Not responding"
constexpr int kLineAttempts = 50;    // then "Disconnected"
constexpr int kPortListTicks = 10;
// The refusal comes on the fourth consecutive unsupported version read; a supported read resets
// the count.
constexpr int kBadVersionTicks = 3;
constexpr char kChargerPanel[] = "TAV Charger";
constexpr char kUnknownTypePanel[] = "The charger on the port has no known type and was not read";

// The version is given in hundredths: 123 prints as v1.23 through the %4.2f field.
TMessage FirmwareMessage(int hundredths) {
  char text[256];
  std::snprintf(text, sizeof text,
                "This version of the software package does not support the charger\nwhich is "
                "connected to the PC.\n\n>>> Charger firmware: v%4.2f\n\nPlease use the correct "
                "version of the software package.\n",
                hundredths * 0.01);
  return {"", text};
}

}  // namespace

TConnectionMonitor::TConnectionMonitor(TSerialPort& port, TProtocol& link,
                                       TChargerCommands& commands, TParameters& image,
                                       TMonitorState& shared, TMonitorView& view, int rights)
    : port_(port),
      link_(link),
      commands_(commands),
      image_(image),
      state_(shared),
      view_(view),
      rights_(rights) {}

const char* ConnectionText(TConnectionState state) {
  switch (state) {
    case TConnectionState::portClosed: return "- ";
    case TConnectionState::connecting: return "Connecting";
    case TConnectionState::notResponding: return "Not responding";
    case TConnectionState::disconnected: return "Disconnected";
    case TConnectionState::connected: return "Connected";
  }
  return "";
}

// Records a state of the line rather than of the charger, so the charger panel goes back to the
// hint that belongs to that state.
void TConnectionMonitor::SetState(TConnectionState next) {
  state = next;
  stateSeen_ = true;
  chargerSeen_ = TChargerSeen::byState;
  view_.PanelsChanged();
}

// Builds the texts only from fields set by ChangeComm, SetState and ChargerPresent, and touches
// neither port nor link. A pause overrides only the connection panel, and a panel not yet looked
// at keeps the struct's default "-".
TMonitorPanels TConnectionMonitor::Panels() const {
  TMonitorPanels panels;
  switch (portSeen_) {
    case TPortSeen::notYet: break;
    case TPortSeen::closed: panels.port = ConnectionText(TConnectionState::portClosed); break;
    case TPortSeen::adapterWithoutBox: panels.port = portTried_ + " ALL-USB"; break;
    // A box that answered its loop adds "USB" after the port name; otherwise only a blank follows
    // the name.
    case TPortSeen::box: panels.port = portTried_ + " " + (boxFound ? "USB" : ""); break;
  }
  if (paused_)
    panels.connection = kPausedPanel;
  else if (stateSeen_)
    panels.connection = ConnectionText(state);
  switch (chargerSeen_) {
    case TChargerSeen::notYet: break;
    case TChargerSeen::byState:
      switch (state) {
        case TConnectionState::portClosed:
          panels.charger =
              "cannot open " + portTried_ + (portFailure_.empty() ? "" : ": " + portFailure_);
          break;
        case TConnectionState::notResponding:
          panels.charger = "Please check if charger is connected to the communication box";
          break;
        case TConnectionState::disconnected:
          panels.charger = "Please check if the cable is connected to the communication box";
          break;
        case TConnectionState::connecting:
        case TConnectionState::connected: panels.charger.clear(); break;
      }
      break;
    case TChargerSeen::selected: panels.charger = kChargerPanel; break;
    case TChargerSeen::present:
      panels.charger =
          serial_ ? std::string(kChargerPanel) + ", serial " + *serial_ : kChargerPanel;
      break;
    case TChargerSeen::unknownType: panels.charger = kUnknownTypePanel; break;
  }
  return panels;
}

// The order matters. The transfer cooldown is counted down first, never below zero. A closed port
// is reopened before the line is used. The selection is compared only after this tick's select
// attempt, so the image switches its type record and the view updates once per change.
void TConnectionMonitor::Tick() {
  link_.transferCooldownMs = std::max(0, link_.transferCooldownMs - intervalMs);
  if (!port_.isOpen) ChangeComm(port_.portName);
  if (port_.isOpen) {
    link_.Wake();
    if (link_.connected) {
      // A charger that was not selected on the previous tick gets its identity read again once it
      // answers.
      if (!link_.selected) state_.identityRead = false;
      // Zero means the select succeeded; only the low byte of the address is sent. A failure drops
      // the selection and the identity, so the next success reads the identity again.
      if (link_.SelectCharger(static_cast<std::uint8_t>(link_.chargerAddress)) != 0) {
        link_.selected = false;
        state_.identityRead = false;
      } else {
        chargerSeen_ = TChargerSeen::selected;
        view_.PanelsChanged();
        view_.SetCaption();
      }
      if (link_.selected) {
        ChargerPresent();
      } else {
        // The line answers, no charger does.
        if (link_.fastRate) {
          link_.fastRate = false;
          link_.baudRate = kSlowRate;
          port_.SetBaudRate(kSlowRate);
          port_.WriteByte(0);
        }
        intervalMs = kIdleIntervalMs;
        // Once the count reaches the limit, each further tick sets notResponding again.
        if (connectionAttempts < kSelectAttempts) {
          ++connectionAttempts;
          SetState(TConnectionState::connecting);
        } else {
          SetState(TConnectionState::notResponding);
        }
      }
    } else {
      link_.selected = false;
      state_.identityRead = false;
      intervalMs = kIdleIntervalMs;
      if (connectionAttempts < kLineAttempts) {
        ++connectionAttempts;
        SetState(TConnectionState::connecting);
      } else {
        SetState(TConnectionState::disconnected);
        // After the limit, each further tick reports disconnected and calls DetectBox again.
        port_.DetectBox();
      }
    }
  }

  if (++portListTicks_ >= kPortListTicks) {
    portListTicks_ = 0;
    // Every tenth tick, counting from the constructor's zero.
    RefreshCommPortNames();
  }
  if (link_.selected != lastSelected_) {
    image_.SelectTypeRecord();
    view_.SelectionChanged();
  }
  lastSelected_ = link_.selected;
  view_.UpdateClock();
  // Asked on every tick, connected or not, so image changes reach the view within one interval.
  if (image_.PollChanged()) view_.ImageChanged();
}

// Called only on a tick where the charger was selected, and it switches to the slower selected
// interval. A failed version read returns before any panel state changes.
void TConnectionMonitor::ChargerPresent() {
  intervalMs = kSelectedIntervalMs;
  bool unknownType = false;
  std::uint8_t code = 0;
  if (link_.ReadSoftwareVersion(code) != 0) return;
  image_.versionCode = code;
  // The code maps to hundredths modulo 256: code 100 gives (100 + 200) % 256 = 44, shown as v0.44.
  image_.versionHundredths = static_cast<std::uint8_t>((code + 200) % 256);
  if (!FirmwareSupported(image_.versionHundredths)) {
    // Below the limit, the tick still goes on to count as connected. Only at the limit is the
    // timer disabled, the refusal stored and handed to the view.
    if (image_.badVersionCount < kBadVersionTicks) {
      ++image_.badVersionCount;
    } else {
      enabled = false;
      refusal = FirmwareMessage(image_.versionHundredths);
      view_.FirmwareRefused(*refusal);
      return;
    }
  } else {
    image_.badVersionCount = 0;
    // The connected charger's serial number shows in the status bar.
    if (!state_.identityRead) {
      // With automatic reading on, the identity is read through IdentifyCharger; otherwise through
      // ReadChargerIdentity. If the call answered but identityRead stayed false, the type is taken
      // as unknown.
      const bool answered = image_.autoRead ? commands_.IdentifyCharger() != TIdentity::readFailed
                                            : commands_.ReadChargerIdentity().has_value();
      // The charger answered, with a type byte of no known type.
      unknownType = answered && !state_.identityRead;
    }
  }
  connectionAttempts = 0;
  state = TConnectionState::connected;
  stateSeen_ = true;
  const std::string serial = SerialText(state_.rememberedSerial);
  serial_.reset();
  // SerialText's "Invalid" counts as no serial, so the panel then shows the charger without one.
  if (state_.identityRead && serial != "Invalid") serial_ = serial;
  chargerSeen_ = unknownType ? TChargerSeen::unknownType : TChargerSeen::present;
  view_.PanelsChanged();

  // An automatic read starts only when these all hold: no set is loaded or another charger was
  // detected; nothing edited would be overwritten; no earlier attempt failed; the read right is
  // held; automatic reading is on; and the set did not come from a file.
  const bool wanted = !image_.valid || state_.otherChargerDetected;
  if (wanted && !image_.modified && !state_.autoReadTried && (rights_ & kRightRead) &&
      image_.autoRead && !state_.loadedFromFile) {
    state_.otherChargerDetected = false;
    // The timer is off during the read so no tick runs inside it. While unsupported versions are
    // still being counted, the read is skipped; a read that leaves no valid set sets
    // autoReadTried, which stops further attempts.
    enabled = false;
    if (image_.badVersionCount == 0) {
      commands_.ReadParametersAndShow();
      if (!image_.valid) state_.autoReadTried = true;
    }
    enabled = true;
  }
}

// Forgets the selection, identity and fast rate before opening, so a port always starts at the
// slow rate. The rate reported right after opening tells an adapter without a box from a port to
// probe with DetectBox.
void TConnectionMonitor::ChangeComm(const std::string& name) {
  port_.Close();
  link_.selected = false;
  state_.identityRead = false;
  link_.baudRate = kSlowRate;
  link_.fastRate = false;
  port_.Open(name, 2, 8, 0, 0);
  int rate = 0;
  if (port_.isOpen) {
    port_.portName = name;
    rate = port_.GetBaudRate();
    port_.SetBaudRate(kSlowRate);
  }
  portTried_ = name;
  if (!port_.isOpen) {
    portFailure_ = port_.failure;
    portSeen_ = TPortSeen::closed;
    state = TConnectionState::portClosed;
    stateSeen_ = true;
    chargerSeen_ = TChargerSeen::byState;
    boxFound = false;
  } else if (rate == kAdapterWithoutBoxRate) {
    portSeen_ = TPortSeen::adapterWithoutBox;
    port_.SetDtr(1);
  } else {
    boxFound = port_.DetectBox() == TBoxDetection::found;
    portSeen_ = TPortSeen::box;
  }
  view_.PanelsChanged();
  // A port that keeps failing is retried every tick: the menu changes only
  // when the open port does.
  const std::string current = port_.isOpen ? port_.portName : "";
  // checkedPort_ is empty while no port is open, so the menu updates once when a port goes from
  // open to failing, not on every failed retry.
  if (current != checkedPort_) {
    checkedPort_ = current;
    view_.PortsChanged(ports_, current);
  }
}

void TConnectionMonitor::RefreshCommPortNames() {
  // Listing the devices opens many files; it is done again only when a device
  // may have come or gone since.
  std::string mark = port_.DeviceListMark();
  // An empty mark counts as unknown and always leads to a new listing.
  if (!mark.empty() && mark == deviceListMark_) return;
  deviceListMark_ = std::move(mark);
  std::vector<std::string> present;
  port_.ListPorts(present);
  // Only a change in the number of ports is acted on; a list of the same size leaves ports_ and
  // the menu as they are.
  if (present.size() == ports_.size()) return;
  // A network port is never listed: only a serial device can go away from the list.
  if (port_.isOpen && !IsNetworkPortName(port_.portName) &&
      std::find(present.begin(), present.end(), port_.portName) == present.end())
    port_.Close();
  ports_ = std::move(present);
  checkedPort_ = port_.isOpen ? port_.portName : "";
  view_.PortsChanged(ports_, checkedPort_);
}
