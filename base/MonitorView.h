#pragma once

#include <string>
#include <vector>

#include "base/Message.h"

// What the window shows of the connection monitor. Every notification has an
// empty body: a stand-in overrides only what it shows.
class TMonitorView {
 public:
  virtual ~TMonitorView() = default;
  // The status bar panels changed (port, connection state, charger or hint).
  virtual void PanelsChanged() {}
  virtual void SetCaption() {}
  // The charger selection changed: locking, the parameter page and the caption follow.
  virtual void SelectionChanged() {}
  // The image changed under the window: the parameter page and the caption follow.
  virtual void ImageChanged() {}
  // The serial ports of the system, and the open one.
  virtual void PortsChanged(const std::vector<std::string>& ports, const std::string& current) {
    (void)ports;
    (void)current;
  }
  virtual void UpdateClock() {}
  // The firmware is not supported: the message is shown and the window closes.
  virtual void FirmwareRefused(const TMessage& message) { (void)message; }
};
