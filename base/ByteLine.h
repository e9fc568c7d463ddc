#pragma once

#include <cstdint>

// The serial line as the charger protocol sees it: single bytes with
// millisecond time-outs. The serial port implements it; tests put a scripted
// line or a virtual charger behind it.
class TByteLine {
 public:
  virtual ~TByteLine() = default;

  // The next received byte 0..255, or -1 at once when none is waiting.
  virtual int PollByte() = 0;
  // The next received byte 0..255, or -1 when none came within the time-out.
  // A byte that is there by the end of the time-out is still returned.
  virtual int ReadByte(unsigned timeoutMs) = 0;
  // 0 sent, -1 not sent.
  virtual int WriteByte(std::uint8_t value) = 0;
  // Non-zero when the rate was applied.
  virtual int SetBaudRate(int rate) = 0;
  // False for a line that runs at one rate only: the charger is then never
  // asked to change its own.
  virtual bool CanChangeRate() const { return true; }
};
