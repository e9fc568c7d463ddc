#pragma once

#include <string>

#include "files/FileCommands.h"
#include "link/Comm.h"
#include "session/Configuration.h"
#include "session/ConnectionMonitor.h"
#include "session/Locking.h"
#include "session/ScratchReportFile.h"

// Everything the main window owns for the whole run, without the widgets: the
// charger data image and its editor machinery, the link with its serial port,
// the commands, the connection monitor, the configuration and the values set at
// start-up. The window shows it and forwards the person's commands to it.
class TSession {
 public:
  TSession(const TNumberFormat& format, TUserInterface& ui, TCommandHost& host, TMonitorView& view,
           const TConfiguration& configuration, std::string installDir);

  const TConfiguration configuration;
  const std::string installDir;

  TParameters image;
  TFieldEditor fields;
  TComm port;
  TProtocol link;
  TMonitorState state;
  TChargerCommands commands;
  TFileCommands files;
  TConnectionMonitor monitor;
  TScratchReportFile reportFile;
  double nominalCapacity = 0;
  // How a wrong PIN keeps the window waiting; tests record instead.
  TWait pinWait = SleepFor;

  // "BATLINK-[" + file name + "]", " *" while modified.
  std::string Caption() const;
  // The locking rules for the present state.
  TLockingState Locking(bool chargerPageActive) const;
  // The About box's PIN applied, after the wait of a PIN that does not open;
  // the message to show, if any.
  std::optional<TMessage> ApplyPin(const std::string& typedPin);
  std::string InstallPath(const std::string& name) const;
};
