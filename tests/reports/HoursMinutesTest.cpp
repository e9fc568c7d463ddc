#include <gtest/gtest.h>

#include "reports/HoursMinutes.h"

namespace {

TEST(HoursMinutes, TicksOfTwoSeconds) {
  const struct {
    std::uint32_t ticks;
    THoursMinutes expected;
  } cases[] = {
      {0, {0, 0}},
      {29, {0, 0}},
      {30, {0, 1}},
      {4530, {2, 31}},  // 2 h 31 min exactly: no floating-point loss of the minute
      {5325, {2, 57}},  // 2 h 57 min 30 s
      {5384, {2, 59}},  // 31.2 s short of 3 h
      {5385, {3, 0}},   // 30 s short of 3 h shows as the whole hour
      {5399, {3, 0}},   // 2 h 59 min 58 s
      {5400, {3, 0}},
      {21810, {12, 7}},   // 12 h 7 min
      {64800, {36, 0}},   // the longest phase time limit
      {65535, {36, 24}},  // largest 16-bit time
      {4294967295u, {2386092, 56}},
  };
  for (const auto& c : cases) EXPECT_EQ(HoursMinutesFromTicks(c.ticks), c.expected) << c.ticks;
}

// Every count shows its true minutes, except that up to 15 ticks (30 s) below a
// whole hour shows as that hour.
TEST(HoursMinutes, NeverMoreThanTheRoundingUpOffTheTrueMinutes) {
  for (std::uint32_t t = 0; t <= 200000; ++t) {
    const THoursMinutes shown = HoursMinutesFromTicks(t);
    ASSERT_LT(shown.minutes, 60u) << t;
    const std::uint64_t shownMinutes = std::uint64_t{shown.hours} * 60 + shown.minutes;
    const std::uint64_t trueMinutes = t / 30;
    const std::uint32_t toNextHour = (1800 - t % 1800) % 1800;
    if (toNextHour != 0 && toNextHour <= 15)
      ASSERT_EQ(shownMinutes, (t + toNextHour) / 30) << t;
    else
      ASSERT_EQ(shownMinutes, trueMinutes) << t;
  }
}

}  // namespace
