#pragma once

#include <optional>
#include <string>

#include "cli/TerminalHost.h"
#include "link/Comm.h"
#include "session/ConnectionMonitor.h"

// The monitor's view for a terminal: nothing is on show but a refusal.
class TTerminalMonitorView : public TMonitorView {
 public:
  std::optional<TMessage> refusal;

  void FirmwareRefused(const TMessage& message) override { refusal = message; }
};

// A parameter set with the link to a charger: the serial port, the protocol,
// the charger commands and the connection monitor that finds the charger.
class TChargerSession {
 public:
  TChargerSession(TCliContext& context, TTerminalSet& set, int address, int rights);

  // Opens the port and lets the connection monitor tick until a charger is
  // connected and identified; on failure the reason is on stderr.
  bool Connect(const std::string& portName);

  TComm port;
  TProtocol link;
  TMonitorState state;
  TChargerCommands commands;
  TTerminalMonitorView view;
  TConnectionMonitor monitor;

 private:
  TCliContext& context_;
  const TParameters& image_;
};
