#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/SerialPort.h"
#include "files/FileCommands.h"
#include "history/HistoryStore.h"
#include "session/Configuration.h"
#include "session/ConnectionMonitor.h"
#include "session/Locking.h"

// How a program without a timer found the charger (see TSession::Connect).
struct TConnectResult {
  bool connected = false;
  // Why not, in a line; empty when connected or when `refusal` says it.
  std::string failure;
  // The firmware is one this program does not speak with: the window's message.
  std::optional<TMessage> refusal;
};

// The one composition of the charger stack, for every program: the charger data
// image with its editor machinery, the link over the serial port it is given,
// the commands, the connection monitor and the configuration. The window shows
// it and runs the monitor on its timer; the command line, the benchmarks and the
// fault campaign drive the same composition over their own ports.
class TSession {
 public:
  TSession(TSerialPort& port, const TNumberFormat& format, TUserInterface& ui, TCommandHost& host,
           TMonitorView& view, const TConfiguration& configuration, std::string sharedFilesDir);

  const TConfiguration configuration;
  // Where the template, the About picture and the manual are (see SharedFilesFolder).
  const std::string sharedFilesDir;

  // The set on show. The editor's widgets and the commands change it in place,
  // so a mutable member is the honest interface; the access, the automatic read
  // and the mark of a set from a file go through the methods below.
  TParameters image;
  TFieldEditor fields;
  // How a wrong PIN keeps the window waiting; tests record instead.
  TWait pinWait = SleepFor;

  // The session's working parts: the commands on the charger and on files, and
  // the connection monitor, which the window's timer ticks.
  TChargerCommands& Commands() { return commands_; }
  TFileCommands& Files() { return files_; }
  TConnectionMonitor& Monitor() { return monitor_; }
  // Whether the connection monitor ticks: the commands pause it, the window's
  // timer follows it.
  TMonitorSwitch& MonitorSwitch() { return monitorSwitch_; }

  // What the link found: whether a charger is selected, a transfer is busy,
  // and how many blocks the last command repeated.
  const TProtocol& Link() const { return link_; }
  // What the monitor and the commands learnt of the connected charger.
  const TMonitorState& State() const { return state_; }
  // The port the session talks through: its name, whether it is open.
  const TSerialPort& Port() const { return port_; }
  // The service history the commands keep every set in: none until the
  // program asks for one (see KeepHistory).
  THistoryStore* History() const { return history_.get(); }

  // How often a transfer repeats what a noisy line spoiled (0: one try).
  void SetTransferRetries(int retries) { link_.retries = retries; }
  // The port the connection monitor opens when it starts ticking.
  void SetPortToOpen(const std::string& name) { port_.portName = name; }
  // Lets go of the port until the monitor opens it again.
  void ClosePort() { port_.Close(); }
  // The same as the program ends, with the rate set to 0 first.
  void ClosePortAtExit();
  // For programs that drive the commands without the monitor's ticks (the
  // fault campaign): selects the configured charger on the open line.
  TLinkResult SelectCharger();
  // The battery's capacity in Ah, against which the Ah chart is drawn.
  double NominalCapacity() const { return nominalCapacity_; }
  void SetNominalCapacity(double ah) { nominalCapacity_ = ah; }

  // "BATLINK-[" + file name + "]", " *" while modified.
  std::string Caption() const;
  // The locking rules for the present state.
  TLockingState Locking(bool chargerPageActive) const;
  TAccess Access() const;
  void SetAccess(const TAccess& access);
  // Whether the monitor reads a connected charger's set by itself.
  bool AutomaticRead() const { return image.autoRead; }
  void SetAutomaticRead(bool on) { image.autoRead = on; }
  // The set on show came from a file: no automatic read until the next read;
  // the locking decides whether it may be written.
  void MarkLoadedFromFile();
  // The About box's PIN applied, after the wait of a PIN that does not open;
  // the message to show, if any.
  std::optional<TMessage> ApplyPin(const std::string& typedPin);
  std::string SharedFilePath(const std::string& name) const;
  // From now on the commands keep their sets in the history at `location`
  // (see HistoryConnectionFor; empty: the default file). A location that is no
  // history is refused with the message returned, and nothing is kept.
  std::optional<TMessage> KeepHistory(const std::string& location);

  // For a program without a timer: opens `portName` and lets the monitor tick
  // until a charger whose firmware this program speaks with is connected and
  // identified, without touching the set in the image.
  TConnectResult Connect(const std::string& portName);

 private:
  TSerialPort& port_;
  TProtocol link_;
  TMonitorState state_;
  TMonitorSwitch monitorSwitch_;
  std::unique_ptr<THistoryStore> history_;
  TChargerCommands commands_;
  TFileCommands files_;
  TConnectionMonitor monitor_;
  double nominalCapacity_ = 0;
  TUserInterface& ui_;
};
