#pragma once

#include <QSerialPort>
#include <string>
#include <vector>

#include "base/SerialPort.h"
#include "link/AnswerPace.h"

// The rate value the connection monitor opens a port with: not a real rate.
inline constexpr int kOpenRateValue = 2;

// The one serial port to the communication box: 8N1 without flow control,
// single-byte reads and writes, the DTR/RTS lines and the box's ring-indicator
// loop. Works without a running Qt event loop: every wait is a waitFor... call
// that sleeps in the operating system until a byte comes or the time runs out.
//
// Devices without modem lines (pseudo-terminals, some adapters) refuse DTR, RTS
// and ring-indicator requests. Such a port is an adapter that needs no box
// detection: GetBaudRate reads back kAdapterWithoutBoxRate, SetDtr/SetRts
// answer -3 without marking the port not open, and RingIndicator is false.
class TComm : public TSerialPort {
 public:
  TComm() = default;
  TComm(const TComm&) = delete;
  TComm& operator=(const TComm&) = delete;

  // byteSize 5..8; parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stopBits
  // 0 one, 1 one and a half, 2 two. A port already open is closed first. The
  // rate value 2 is accepted even where the driver refuses it: the port then
  // runs at 2400 and remembers the 2 it was asked for.
  TPortResult Open(const std::string& name, int baud, int byteSize, int parity,
                   int stopBits) override;
  // ready, noDevice or settingsRefused (isOpen false in both). Reads wait per
  // call: no time-outs are set.
  TPortResult Configure(int baud, int byteSize, int parity, int stopBits);
  // RTS off, then close. Non-zero closed; 0 nothing was open. isOpen is false afterwards.
  int Close() override;

  // Non-zero when the rate was applied; isOpen untouched.
  int SetBaudRate(int rate) override;
  // The rate last applied (or asked for by Open), kAdapterWithoutBoxRate for
  // a device without modem lines; -2 and isOpen 0 without an open device.
  int GetBaudRate() override;

  int PollByte() override;
  int ReadByte(unsigned timeoutMs) override;
  int WriteByte(std::uint8_t value) override;
  // Once a rate is set and the line is seen to keep it, a read with nothing
  // received sleeps until the expected answer can be complete (never past its
  // own time-out): one wake-up per answer, not one per byte (TAnswerPace).
  void ExpectAnswer(int count, int byteTimes) override;

  // The modes of SetDtr and SetRts that this port applies.
  static constexpr int kLineOff = 0;
  static constexpr int kLineOn = 1;
  // mode & 3: kLineOff or kLineOn. 0 ok; -2 no open device (isOpen 0);
  // -3 refused: a failing line marks the port not open, while a device
  // without modem lines and the modes 2 and 3 leave isOpen as it was.
  int SetDtr(int mode) override;
  int SetRts(int mode) override;
  bool RingIndicator() override;
  // The box loops DTR back, inverted, onto the ring indicator.
  TBoxDetection DetectBox() override;
  // Whether the open device has DTR, RTS and ring-indicator lines.
  bool HasModemLines() const { return modemLines_; }

  // Appends the serial devices of the system: device paths such as
  // /dev/ttyUSB0 on Linux, COM names on Windows. Pseudo-terminals are not
  // among them.
  void ListPorts(std::vector<std::string>& list) override;
  // Where devices are files in one folder, the times that folder last changed.
  std::string DeviceListMark() override;

 private:
  bool ApplyRate(int baud);
  // The device went away under an open port (unplugged, or the far end of a
  // pseudo-terminal closed): the port is closed, so that the monitor opens it
  // again by name on its rhythm instead of waiting on a dead device.
  void GiveUpFailedDevice();
  int SetModemLine(int mode, bool dtr);
  // Sleeps until the expected answer can be complete or `latest`, whichever
  // comes first, when nothing received is waiting and the pace allows.
  void AwaitAnswer(TAnswerPace::TClock::time_point latest);

  QSerialPort port_;
  int rate_ = 0;  // the rate value last applied or asked for by Open
  bool modemLines_ = false;
  // At the rate SetBaudRate applied; none before (Open's rate value 2 is no
  // line rate), and answers are then awaited byte by byte.
  TAnswerPace pace_;
};
