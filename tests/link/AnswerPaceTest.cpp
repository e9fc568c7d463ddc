#include <gtest/gtest.h>

#include <chrono>

#include "link/AnswerPace.h"

// When the serial port sleeps on an expected answer: only once a timed answer
// showed that the line keeps its rate, never past what was expected, and never
// for the answer being timed.
namespace {

using TClock = TAnswerPace::TClock;
using std::chrono::microseconds;

// A byte's ten bits at 2400 baud.
constexpr std::chrono::nanoseconds kByte{10'000'000'000 / 2400};

struct AnswerPaceTest : ::testing::Test {
  TAnswerPace pace;
  TClock::time_point now = TClock::now();

  AnswerPaceTest() { pace.SetRate(2400); }

  // A short answer of two bytes, due three byte times from now at the soonest,
  // whose last byte comes `after` that long.
  void TimedAnswer(TClock::duration after) {
    pace.Expect(2, 3, now);
    EXPECT_FALSE(pace.SleepUntil()) << "an answer being timed is awaited byte by byte";
    pace.Took(now + after / 2);
    pace.Took(now + after);
    now += after;
  }
};

TEST_F(AnswerPaceTest, AnswersAreSleptOnOnlyAfterOneCameNoSoonerThanTheLineAllows) {
  struct TCase {
    const char* line;
    TClock::duration answeredAfter;
    bool sleeps;
  };
  const TCase cases[] = {
      {"a peer that answers at once", microseconds(80), false},
      {"a peer at twice the rate", 3 * kByte / 2, false},
      {"a peer at 0.8 of the soonest", 3 * kByte * 8 / 10, false},
      {"a line at its rate", 3 * kByte, true},
      {"a line a little early by the clock", 3 * kByte * 95 / 100, true},
      {"an adapter that holds bytes back", 3 * kByte + std::chrono::milliseconds(16), true},
  };
  for (const TCase& c : cases) {
    pace.SetRate(2400);
    TimedAnswer(c.answeredAfter);
    pace.Expect(3, 4, now);
    const auto until = pace.SleepUntil();
    ASSERT_EQ(until.has_value(), c.sleeps) << c.line;
    if (c.sleeps) {
      EXPECT_EQ(*until, now + 4 * kByte) << c.line;
    }
  }
}

TEST_F(AnswerPaceTest, NothingIsSleptOnWithoutARateOrAfterTheAnswerOrItsEnd) {
  TimedAnswer(3 * kByte);
  pace.Expect(1, 2, now);
  pace.Took(now);
  EXPECT_FALSE(pace.SleepUntil()) << "all of the answer taken";
  pace.Expect(3, 4, now);
  pace.End();
  EXPECT_FALSE(pace.SleepUntil()) << "the next command went out";
  pace.Expect(0, 1, now);
  EXPECT_FALSE(pace.SleepUntil()) << "nothing due";

  // A new rate is judged anew; without one nothing is slept on.
  for (const int rate : {4800, 0}) {
    pace.SetRate(rate);
    pace.Expect(3, 4, now);
    EXPECT_FALSE(pace.SleepUntil()) << rate;
  }
  pace.SetRate(0);
  TimedAnswer(3 * kByte);
  pace.Expect(3, 4, now);
  EXPECT_FALSE(pace.SleepUntil()) << "no rate";
}

// The line is timed again every so many answers, on a short one: a page
// falling due for it is still slept on, and an answer timed but cut short
// leaves the next short one to be timed.
TEST_F(AnswerPaceTest, ShortAnswersAreTimedAgainNowAndThen) {
  TimedAnswer(3 * kByte);
  for (int i = 0; i < TAnswerPace::kTimedEvery; ++i) {
    pace.Expect(2, 3, now);
    EXPECT_TRUE(pace.SleepUntil()) << i;
    pace.End();
  }
  pace.Expect(257, 258, now);
  EXPECT_TRUE(pace.SleepUntil()) << "a page";
  pace.End();

  pace.Expect(TAnswerPace::kLongestTimed, 5, now);
  EXPECT_FALSE(pace.SleepUntil()) << "timed";
  pace.Took(now);
  pace.End();
  pace.Expect(2, 3, now);
  EXPECT_FALSE(pace.SleepUntil()) << "timed again after a cut";
}

// A busy processor can make a peer without pace look like a line, never the
// other way round: one answer sooner than a line allows settles it for the rate.
TEST_F(AnswerPaceTest, OneAnswerSoonerThanALineAllowsSettlesTheRate) {
  TimedAnswer(3 * kByte);
  for (int i = 0; i < TAnswerPace::kTimedEvery; ++i) {
    pace.Expect(2, 3, now);
    pace.End();
  }
  TimedAnswer(microseconds(80));
  for (int i = 0; i < 2 * TAnswerPace::kTimedEvery; ++i) {
    pace.Expect(2, 3, now);
    EXPECT_FALSE(pace.SleepUntil()) << i;
    pace.Took(now + 3 * kByte);
    pace.Took(now + 3 * kByte);
    now += 3 * kByte;
  }
  pace.SetRate(2400);
  TimedAnswer(3 * kByte);
  pace.Expect(2, 3, now);
  EXPECT_TRUE(pace.SleepUntil()) << "judged anew at a new rate";
}

}  // namespace
