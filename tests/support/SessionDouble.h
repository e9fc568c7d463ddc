#pragma once

#include "base/MonitorSwitch.h"
#include "files/FileCommands.h"

// What the session gives the file and charger commands, counting what they do
// with it: the monitor runs, the link is idle.
struct TSessionDouble {
  TSessionDouble() {
    monitor.SetRunning(true);
    monitor.follow = [this](bool) { ++monitorChanges; };
  }
  TSessionDouble(const TSessionDouble&) = delete;
  TSessionDouble& operator=(const TSessionDouble&) = delete;

  TFileSessionState Files() {
    return {busy, monitor, [this] { ++loadedFromFile; }};
  }

  bool busy = false;
  TMonitorSwitch monitor;
  int monitorChanges = 0;
  int loadedFromFile = 0;
};
