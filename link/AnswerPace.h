#pragma once

#include <chrono>
#include <optional>

// How the serial port waits for an answer the protocol expects. On a line that
// keeps its rate the answer cannot be complete before its soonest time, so one
// sleep until then takes all of it, where every byte is echoed and waiting
// byte by byte costs a wake-up each. A peer faster than the rate (a virtual
// charger answering at once) would wait for nothing: the first short answer at
// a new rate, and one in every so many after it, is awaited byte by byte and
// timed. Answers are slept on once one timed came no sooner than a line
// allows, and never again at that rate once one came sooner: no line can, but
// a busy processor can make a fast peer look slow.
class TAnswerPace {
 public:
  using TClock = std::chrono::steady_clock;

  // Short answers between two that are timed.
  static constexpr int kTimedEvery = 32;
  // The longest answer that is timed: a page is never awaited byte by byte.
  static constexpr int kLongestTimed = 4;

  // The line's rate, 0 for none: no answer is slept on without one, and a new
  // rate is judged anew.
  void SetRate(int rate);
  // `count` bytes are due, all of them `byteTimes` byte times from `now` at
  // the soonest.
  void Expect(int count, int byteTimes, TClock::time_point now);
  // A byte received was taken at `now`.
  void Took(TClock::time_point now);
  // The bytes still due are no longer awaited: the next command goes out.
  void End() { due_ = 0; }
  // When a read with nothing received should wake up to take the answer;
  // nothing when it should wait byte by byte.
  std::optional<TClock::time_point> SleepUntil() const;

 private:
  std::chrono::nanoseconds byteTime_{0};
  int due_ = 0;
  bool timing_ = false;          // the answer due is awaited byte by byte and timed
  bool keepsPace_ = false;       // an answer timed came no sooner than a line allows
  bool fasterThanLine_ = false;  // one came sooner
  int untilTimed_ = 0;           // answers until the next one timed
  TClock::time_point start_, soonest_;
};
