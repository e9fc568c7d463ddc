#pragma once

#include <QTcpSocket>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/SerialPort.h"
#include "link/NetworkAddress.h"
#include "link/TelnetComPort.h"

// A serial port that a network serial server offers: tcp://HOST:PORT (raw
// bytes) or rfc2217://HOST:PORT (telnet with the com-port option, which sets
// the rate and the modem lines on the server's port). Like TComm it works
// without a running Qt event loop: every wait is a waitFor... call.
//
// A raw line runs at the server's one rate and has no modem lines: it is an
// adapter that needs no box detection (GetBaudRate reads back
// kAdapterWithoutBoxRate) and refuses every other rate, so the charger is never
// asked to change its own. With com-port control each change of rate or line
// is confirmed by the server before it counts; a server port without modem
// lines (a pseudo-terminal) is an adapter without box detection too.
//
// A connection that drops is a device that is gone: the port is closed, and
// the monitor opens it again by name on its rhythm.
class TNetworkPort : public TSerialPort {
 public:
  TNetworkPort() = default;
  TNetworkPort(const TNetworkPort&) = delete;
  TNetworkPort& operator=(const TNetworkPort&) = delete;

  // -1 the name is no address, or the server refused or did not answer
  // within kConnectTimeoutMs; 0 the server took no com-port settings;
  // otherwise 1.
  TPortResult Open(const std::string& name, int baud, int byteSize, int parity,
                   int stopBits) override;
  int Close() override;
  int SetBaudRate(int rate) override;
  bool CanChangeRate() const override;
  int GetBaudRate() override;
  int PollByte() override;
  int ReadByte(unsigned timeoutMs) override;
  int WriteByte(std::uint8_t value) override;
  int SetDtr(int mode) override;
  int SetRts(int mode) override;
  bool RingIndicator() override;
  TBoxDetection DetectBox() override;
  // Network ports are typed, never listed.
  void ListPorts(std::vector<std::string>&) override {}

  static constexpr int kConnectTimeoutMs = 5000;
  // The one rate of a raw line.
  static constexpr int kRawLineRate = 2400;

 private:
  // Moves what has arrived into `received_`, waiting up to `waitMs` when
  // nothing has; false once the connection is gone.
  bool Take(int waitMs);
  bool Send(const TTelnetBytes& bytes);
  // Sends a com-port command and waits for the server's answer to it.
  std::optional<TTelnetBytes> Ask(std::uint8_t command, const TTelnetBytes& value);
  bool ApplyRate(int rate);
  bool Configure(int baud, int byteSize, int parity, int stopBits);
  int SetModemLine(int mode, bool dtr);
  // Sets DTR to `dtrMode`; whether the ring indicator is then on, once it is
  // `expected` or the server has reported the lines since.
  bool RingIndicatorAfter(int dtrMode, bool expected);
  void GiveUp(const std::string& why);

  QTcpSocket socket_;
  std::optional<TTelnetComPort> telnet_;  // with com-port control
  std::deque<std::uint8_t> received_;
  int rate_ = 0;
  bool modemLines_ = false;
};
