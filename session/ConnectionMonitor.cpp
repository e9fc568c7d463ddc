#include "session/ConnectionMonitor.h"

#include <algorithm>
#include <cstdio>

#include "link/NetworkAddress.h"
#include "session/Access.h"

namespace {

constexpr int kSelectAttempts = 30;  // then "Not responding"
constexpr int kLineAttempts = 50;    // then "Disconnected"
constexpr int kPortListTicks = 10;
constexpr int kBadVersionTicks = 3;
constexpr char kChargerPanel[] = "TAV Charger";
constexpr char kUnknownTypePanel[] = "The charger on the port has no known type and was not read";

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

void TConnectionMonitor::SetState(TConnectionState next, const std::string& charger) {
  state = next;
  panels.connection = ConnectionText(next);
  panels.charger = charger;
  view_.PanelsChanged();
}

void TConnectionMonitor::Tick() {
  link_.transferCooldownMs = std::max(0, link_.transferCooldownMs - intervalMs);
  if (!port_.isOpen) ChangeComm(port_.portName);
  if (port_.isOpen) {
    link_.Wake();
    if (link_.connected) {
      if (!link_.selected) state_.identityRead = false;
      if (link_.SelectCharger(static_cast<std::uint8_t>(link_.chargerAddress)) != 0) {
        link_.selected = false;
        state_.identityRead = false;
      } else {
        panels.charger = kChargerPanel;
        view_.PanelsChanged();
        view_.SetCaption();
      }
      if (link_.selected) {
        ChargerPresent();
      } else {
        // The line answers, no charger does.
        if (link_.fastRate == 1) {
          link_.fastRate = 0;
          link_.baudRate = kSlowRate;
          port_.SetBaudRate(kSlowRate);
          port_.WriteByte(0);
        }
        intervalMs = kIdleIntervalMs;
        if (connectionAttempts < kSelectAttempts) {
          ++connectionAttempts;
          SetState(TConnectionState::connecting, "");
        } else {
          SetState(TConnectionState::notResponding,
                   "Please check if charger is connected to the communication box");
        }
      }
    } else {
      link_.selected = false;
      state_.identityRead = false;
      intervalMs = kIdleIntervalMs;
      if (connectionAttempts < kLineAttempts) {
        ++connectionAttempts;
        SetState(TConnectionState::connecting, "");
      } else {
        SetState(TConnectionState::disconnected,
                 "Please check if the cable is connected to the communication box");
        port_.DetectBox();
      }
    }
  }

  if (++portListTicks_ >= kPortListTicks) {
    portListTicks_ = 0;
    RefreshCommPortNames();
  }
  if (link_.selected != lastSelected_) {
    image_.SelectTypeRecord();
    view_.SelectionChanged();
  }
  lastSelected_ = link_.selected;
  view_.UpdateClock();
  if (image_.PollChanged()) view_.ImageChanged();
}

void TConnectionMonitor::ChargerPresent() {
  intervalMs = kSelectedIntervalMs;
  bool unknownType = false;
  std::uint8_t code = 0;
  if (link_.ReadSoftwareVersion(code) != 0) return;
  image_.versionCode = code;
  image_.versionHundredths = static_cast<std::uint8_t>((code + 200) % 256);
  if (!FirmwareSupported(image_.versionHundredths)) {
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
      const bool answered = image_.autoRead ? commands_.IdentifyCharger() != TIdentity::readFailed
                                            : commands_.ReadChargerIdentity().has_value();
      // The charger answered, with a type byte of no known type.
      unknownType = answered && !state_.identityRead;
    }
  }
  connectionAttempts = 0;
  state = TConnectionState::connected;
  panels.connection = ConnectionText(state);
  const std::string serial = SerialText(state_.rememberedSerial);
  panels.charger = state_.identityRead && serial != "Invalid"
                       ? std::string(kChargerPanel) + ", serial " + serial
                       : kChargerPanel;
  if (unknownType) panels.charger = kUnknownTypePanel;
  view_.PanelsChanged();

  const bool wanted = !image_.valid || state_.otherChargerDetected;
  if (wanted && !image_.modified && !state_.autoReadTried && (rights_ & kRightRead) &&
      image_.autoRead && !state_.loadedFromFile) {
    state_.otherChargerDetected = false;
    enabled = false;
    if (image_.badVersionCount == 0) {
      commands_.ReadParametersAndShow();
      if (!image_.valid) state_.autoReadTried = true;
    }
    enabled = true;
  }
}

void TConnectionMonitor::ChangeComm(const std::string& name) {
  port_.Close();
  link_.selected = false;
  state_.identityRead = false;
  link_.baudRate = kSlowRate;
  link_.fastRate = 0;
  port_.Open(name, 2, 8, 0, 0);
  int rate = 0;
  if (port_.isOpen) {
    port_.portName = name;
    rate = port_.GetBaudRate();
    port_.SetBaudRate(kSlowRate);
  }
  if (!port_.isOpen) {
    state = TConnectionState::portClosed;
    panels.port = panels.connection = ConnectionText(state);
    panels.charger = "cannot open " + name + (port_.failure.empty() ? "" : ": " + port_.failure);
    boxFound = 0;
  } else if (rate == kAdapterWithoutBoxRate) {
    panels.port = port_.portName + " ALL-USB";
    port_.SetDtr(1);
  } else {
    boxFound = port_.DetectBox();
    panels.port = port_.portName + " " + (boxFound == 1 ? "USB" : "");
  }
  view_.PanelsChanged();
  // A port that keeps failing is retried every tick: the menu changes only
  // when the open port does.
  const std::string current = port_.isOpen ? port_.portName : "";
  if (current != checkedPort_) {
    checkedPort_ = current;
    view_.PortsChanged(ports_, current);
  }
}

void TConnectionMonitor::RefreshCommPortNames() {
  // Listing the devices opens many files; it is done again only when a device
  // may have come or gone since.
  std::string mark = port_.DeviceListMark();
  if (!mark.empty() && mark == deviceListMark_) return;
  deviceListMark_ = std::move(mark);
  std::vector<std::string> present;
  port_.ListPorts(present);
  if (present.size() == ports_.size()) return;
  // A network port is never listed: only a serial device can go away from the list.
  if (port_.isOpen && !IsNetworkPortName(port_.portName) &&
      std::find(present.begin(), present.end(), port_.portName) == present.end())
    port_.Close();
  ports_ = std::move(present);
  checkedPort_ = port_.isOpen ? port_.portName : "";
  view_.PortsChanged(ports_, checkedPort_);
}
