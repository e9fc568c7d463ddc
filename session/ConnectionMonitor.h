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
  std::string connection = "-";  // ConnectionText of the monitor's state, or its pause
  std::string charger = "-";     // the charger, or what to check
};

inline constexpr char kPausedPanel[] = "paused while a message is open";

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
  int connectionAttempts = 0;
  bool boxFound = false;  // a box answered its loop on the port opened last
  // Set when the charger's firmware is refused: the message the view was given.
  std::optional<TMessage> refusal;

  // The panels as the monitor's state gives them: "-" for what it has not yet looked at.
  TMonitorPanels Panels() const;
  // While a box waits for the person the monitor does not tick, and says so.
  void SetPaused(bool paused) { paused_ = paused; }

  void Tick();
  void ChangeComm(const std::string& name);
  void RefreshCommPortNames();

  const std::vector<std::string>& Ports() const { return ports_; }

 private:
  void ChargerPresent();
  void SetState(TConnectionState next);

  // What the monitor last found behind the port and of the charger.
  enum class TPortSeen { notYet, closed, adapterWithoutBox, box };
  enum class TChargerSeen { notYet, byState, selected, present, unknownType };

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
  TPortSeen portSeen_ = TPortSeen::notYet;
  TChargerSeen chargerSeen_ = TChargerSeen::notYet;
  bool stateSeen_ = false;
  bool paused_ = false;
  std::string portTried_;              // the port ChangeComm last opened or tried
  std::string portFailure_;            // why it did not open
  std::optional<std::string> serial_;  // of the present charger, where it was read
};
