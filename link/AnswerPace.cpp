#include "link/AnswerPace.h"

namespace {

// 8N1: a start bit, eight data bits and a stop bit.
constexpr long long kBitsPerByte = 10;
constexpr long long kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

void TAnswerPace::SetRate(int rate) {
  byteTime_ = std::chrono::nanoseconds{rate > 0 ? kNanosecondsPerSecond * kBitsPerByte / rate : 0};
  due_ = 0;
  timing_ = false;
  keepsPace_ = false;
  fasterThanLine_ = false;
  untilTimed_ = 0;
}

void TAnswerPace::Expect(int count, int byteTimes, TClock::time_point now) {
  due_ = byteTime_.count() > 0 ? count : 0;
  if (due_ <= 0) return;
  start_ = now;
  soonest_ = now + byteTimes * byteTime_;
  timing_ = !fasterThanLine_ && untilTimed_ == 0 && count <= kLongestTimed;
  if (untilTimed_ > 0) --untilTimed_;
}

void TAnswerPace::Took(TClock::time_point now) {
  if (due_ == 0 || --due_ > 0 || !timing_) return;
  // A line cannot be done before the soonest time; a tenth of slack for the
  // clocks around the write. A virtual charger still at the fast rate echoes a
  // wake-up at 8 of its byte times, 0.8 of the soonest at the slow rate.
  if ((now - start_) * 10 >= (soonest_ - start_) * 9)
    keepsPace_ = true;
  else
    fasterThanLine_ = true;
  timing_ = false;
  untilTimed_ = kTimedEvery;
}

std::optional<TAnswerPace::TClock::time_point> TAnswerPace::SleepUntil() const {
  if (due_ == 0 || timing_ || !keepsPace_ || fasterThanLine_) return std::nullopt;
  return soonest_;
}
