#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Message.h"
#include "base/MonitorView.h"
#include "base/SerialPort.h"
#include "commands/ChargerCommands.h"
#include "model/Firmware.h"

inline constexpr int kIdleIntervalMs = 100;
inline constexpr int kSelectedIntervalMs = 500;

// Where the monitor stands with the line and the charger; the status bar's
// connection panel shows it as ConnectionText.
enum class TConnectionState { portClosed, connecting, notResponding, disconnected, connected };
const char* ConnectionText(TConnectionState state);

// What the status bar's panels show of the monitor.
struct TMonitorPanels {
  std::string port = "-";        // the port and the box behind it: "/dev/ttyUSB0 USB"
  std::string connection = "-";  // ConnectionText of the monitor's state
  std::string charger = "-";     // the charger, or what to check
};

// The connection monitor: one tick of it per timer interval keeps the program in
// touch with whatever is on the serial line.
class TConnectionMonitor {
 public:
  TConnectionMonitor(TSerialPort& port, TProtocol& link, TChargerCommands& commands,
                     TParameters& image, TMonitorState& state, TMonitorView& view, int rights);

  // The timer the window runs the ticks by.
  bool enabled = true;
  int intervalMs = kIdleIntervalMs;

  TConnectionState state = TConnectionState::portClosed;
  TMonitorPanels panels;
  int connectionAttempts = 0;
  int boxFound = 0;
  // Set when the charger's firmware is refused: the message the view was given.
  std::optional<TMessage> refusal;

  void Tick();
  void ChangeComm(const std::string& name);
  void RefreshCommPortNames();

  const std::vector<std::string>& Ports() const { return ports_; }

 private:
  void ChargerPresent();
  void SetState(TConnectionState next, const std::string& charger);

  TSerialPort& port_;
  TProtocol& link_;
  TChargerCommands& commands_;
  TParameters& image_;
  TMonitorState& state_;
  TMonitorView& view_;
  int rights_;
  int portListTicks_ = 0;
  bool lastSelected_ = false;
  std::vector<std::string> ports_;
  std::string deviceListMark_;  // as it was when ports_ was listed
  std::string checkedPort_;     // the port the menu shows as open
};
