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
  // Said right after a command is written: `count` bytes are due back, the
  // last of them no sooner than `byteTimes` byte times at the line's rate from
  // now. A line may then sleep until they can all be there and take them in one
  // go, rather than wake for each. Reads keep their meaning: a byte that comes
  // within a read's time-out is returned, later than it came at most by that
  // wait. Holds until those bytes are read or the next byte is written.
  virtual void ExpectAnswer(int /*count*/, int /*byteTimes*/) {}
  // Non-zero when the rate was applied.
  virtual int SetBaudRate(int rate) = 0;
  // False for a line that runs at one rate only: the charger is then never
  // asked to change its own.
  virtual bool CanChangeRate() const { return true; }
};
