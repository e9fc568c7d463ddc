#pragma once

#include <string>
#include <vector>

#include "base/ByteLine.h"

// The one serial port, as the connection monitor drives it: opened by name,
// its rate read back, the communication box found by its ring-indicator loop.
// Results are small integers; negative values are failures.
class TSerialPort : public TByteLine {
 public:
  std::string portName;  // the name last opened successfully, as the person chose it
  int isOpen = 0;
  // Why the last Open failed, or why an open port was given up ("permission
  // denied", "the device is gone"); empty otherwise.
  std::string failure;

  // -1 the device could not be opened; otherwise isOpen (1 ready, 0 the
  // settings could not be applied).
  virtual int Open(const std::string& name, int baud, int byteSize, int parity, int stopBits) = 0;
  virtual int Close() = 0;
  // The rate the driver reports, or -2.
  virtual int GetBaudRate() = 0;
  virtual int SetDtr(int mode) = 0;
  virtual int SetRts(int mode) = 0;
  virtual int RingIndicator() = 0;
  // 1 a box answers the loop (RTS then on), 0 no box, -3 ring indicator stuck on.
  virtual int DetectBox() = 0;
  // Appends the serial devices of the system.
  virtual void ListPorts(std::vector<std::string>& list) = 0;
  // A mark that changes whenever a device comes or goes, far cheaper to get
  // than ListPorts (no device is opened); empty where the system offers no
  // such mark, and the devices are then listed anew each time.
  virtual std::string DeviceListMark() { return {}; }
};

// The rate value an adapter reports when it needs no box detection.
inline constexpr int kAdapterWithoutBoxRate = 12;
