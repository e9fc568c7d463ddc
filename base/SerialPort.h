#pragma once

#include <string>
#include <vector>

#include "base/ByteLine.h"

// What opening or configuring a port came to.
enum class TPortResult {
  ready,            // open, with the settings applied
  settingsRefused,  // the device or server took no setting asked for: the port is not open
  notOpened,        // the device or server could not be reached; `failure` says why
  noDevice,         // settings for a port without an open device
};

// What looking for the communication box by its ring-indicator loop found.
enum class TBoxDetection {
  found,      // the box answers the loop; RTS is then on
  none,       // no box answers, or the port has no modem lines
  ringStuck,  // the ring indicator is on before the loop is tried: not a box's answer
};

// The one serial port, as the connection monitor drives it: opened by name,
// its rate read back, the communication box found by its ring-indicator loop.
// Results are small integers; negative values are failures.
class TSerialPort : public TByteLine {
 public:
  std::string portName;  // the name last opened successfully, as the person chose it
  bool isOpen = false;
  // Why the last Open failed, or why an open port was given up ("permission
  // denied", "the device is gone"); empty otherwise.
  std::string failure;

  // isOpen follows: ready is the one open result.
  virtual TPortResult Open(const std::string& name, int baud, int byteSize, int parity,
                           int stopBits) = 0;
  virtual int Close() = 0;
  // The rate the driver reports, or -2.
  virtual int GetBaudRate() = 0;
  virtual int SetDtr(int mode) = 0;
  virtual int SetRts(int mode) = 0;
  // Whether the ring-indicator input is on; false on a port without modem lines.
  virtual bool RingIndicator() = 0;
  // Looks for the box by its loop of DTR onto the ring indicator; DTR is left on.
  virtual TBoxDetection DetectBox() = 0;
  // Appends the serial devices of the system.
  virtual void ListPorts(std::vector<std::string>& list) = 0;
  // A mark that changes whenever a device comes or goes, far cheaper to get
  // than ListPorts (no device is opened); empty where the system offers no
  // such mark, and the devices are then listed anew each time.
  virtual std::string DeviceListMark() { return {}; }
};

// The rate value an adapter reports when it needs no box detection.
inline constexpr int kAdapterWithoutBoxRate = 12;
