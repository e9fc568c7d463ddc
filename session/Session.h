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
  TSerialPort& port;
  TProtocol link;
  TMonitorState state;
  // Whether the connection monitor ticks: the commands pause it, the window's
  // timer follows it.
  TMonitorSwitch monitorSwitch;
  // The service history the commands keep every set in: none until the
  // program asks for one (the window and the command line do).
  std::unique_ptr<THistoryStore> history;
  TChargerCommands commands;
  TFileCommands files;
  TConnectionMonitor monitor;
  double nominalCapacity = 0;
  // How a wrong PIN keeps the window waiting; tests record instead.
  TWait pinWait = SleepFor;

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
  TUserInterface& ui_;
};
