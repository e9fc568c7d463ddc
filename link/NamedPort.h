#pragma once

#include <string>
#include <vector>

#include "base/SerialPort.h"
#include "link/Comm.h"
#include "link/NetworkPort.h"

// The port a name chooses, for every program: tcp://, socket:// and
// rfc2217:// names open a network serial server (TNetworkPort), every other
// name a serial device (TComm). Whatever names a port (the command line, the
// window's Options, the settings) reaches the charger through this one choice.
class TNamedPort : public TSerialPort {
 public:
  TPortResult Open(const std::string& name, int baud, int byteSize, int parity,
                   int stopBits) override;
  int Close() override;
  int SetBaudRate(int rate) override;
  bool CanChangeRate() const override;
  int GetBaudRate() override;
  int PollByte() override;
  int ReadByte(unsigned timeoutMs) override;
  int WriteByte(std::uint8_t value) override;
  void ExpectAnswer(int count, int byteTimes) override;
  int SetDtr(int mode) override;
  int SetRts(int mode) override;
  bool RingIndicator() override;
  TBoxDetection DetectBox() override;
  // The serial devices of the system; network ports are typed, never listed.
  void ListPorts(std::vector<std::string>& list) override;

 private:
  // Calls `call` on the chosen port and takes over its open state and failure.
  template <typename TCall>
  auto Pass(TCall call);

  TComm serial_;
  TNetworkPort network_;
  TSerialPort* chosen_ = &serial_;
};
