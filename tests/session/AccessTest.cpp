/*
 * Checks the session access rules. StartAccess picks the starting access from the user number,
 * ApplyPin and AnswerPin change it by the typed PIN, the stored PIN hash and the rights bits, and
 * CheckNewPin validates a new PIN. Stored hashes come from HashPin at kMinimalPinCost. AnswerPin
 * takes a wait callback, so tests record the one-second delay after a refused PIN instead of
 * sleeping, and checks of one user take turns through TPinTurn.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "session/Access.h"
#include "session/PinHash.h"
#include "session/PinTurn.h"

namespace {

// restricted and serviceAccess are two independent flags; kLocked and kOpen set both to their
// opposite values.
constexpr TAccess kLocked{.restricted = true, .serviceAccess = false};
constexpr TAccess kOpen{.restricted = false, .serviceAccess = true};
const TMessage kWrongPin{"", "PIN Code not correct"};

// value() assumes hashing succeeds at the minimal cost.
std::string Stored(const std::string& pin) {
  return HashPin(pin, kMinimalPinCost).value();
}

TEST(Access, StartsLockedExceptForTheFactoryUser) {
  EXPECT_EQ(kFactoryUserNumber, "189");
  EXPECT_EQ(StartAccess("189"), kOpen);
  // Only the exact text "189" opens; leading zeros and spaces are not trimmed.
  for (const char* user : {"4711", "0", "0189", " 189", "189 "})
    EXPECT_EQ(StartAccess(user), kLocked) << user;
}

TEST(Access, ApplyPin) {
  const std::string stored = Stored("2468");
  struct Case {
    const char* what;
    const char* user;
    const char* typed;
    std::string stored;
    int rights;
    TAccess current;
    TAccess expected;
    bool wrongPin;
  };
  // Rights bit 16 clears restricted and bit 8 sets serviceAccess, and a flag whose bit is missing
  // keeps its current value. A wrong PIN resets both to kLocked and returns kWrongPin. An empty
  // stored PIN matches only an empty field, a stored "0" matches nothing, and the factory user
  // opens whatever is typed or stored.
  const Case cases[] = {
      {"16 + 8, right PIN", "4711", "2468", stored, 24, kLocked, kOpen, false},
      {"16, right PIN: edit only", "4711", "2468", stored, 16, kLocked, {false, false}, false},
      {"8, right PIN: write only", "4711", "2468", stored, 8, kLocked, {true, true}, false},
      {"right not granted leaves its flag",
       "4711",
       "2468",
       stored,
       8,
       {false, false},
       {false, true},
       false},
      {"no PIN rights: nothing changes", "4711", "2468", stored, 7, kLocked, kLocked, false},
      {"wrong PIN takes all back", "4711", "2469", stored, 24, kOpen, kLocked, true},
      {"empty field is a wrong PIN", "4711", "", stored, 24, kOpen, kLocked, true},
      {"empty stored PIN, empty field", "4711", "", "", 24, kLocked, kOpen, false},
      {"empty stored PIN, some text", "4711", "1", "", 24, kLocked, kLocked, true},
      {"damaged PIN line matches not even its own text", "4711", "0", "0", 24, kLocked, kLocked,
       true},
      {"factory user needs no PIN", "189", "", stored, 0, kLocked, kOpen, false},
      {"factory user: wrong text is never reported", "189", "nonsense", "0", 0, kLocked, kOpen,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = ApplyPin(c.user, c.typed, c.stored, c.rights, c.current);
    EXPECT_EQ(result.access, c.expected);
    EXPECT_EQ(result.message, c.wrongPin ? std::optional(kWrongPin) : std::nullopt);
  }
}

TEST(Access, APinThatDoesNotOpenIsAnsweredAfterASecond) {
  const std::string stored = Stored("2468");
  // Keeps the stored string after as many characters as "$a2id$1$8$" has and puts
  // "$a2id$1$1048576$" in front, a cost the check refuses to compute.
  const std::string unaffordable =
      "$a2id$1$1048576$" + stored.substr(std::string("$a2id$1$8$").size());
  const struct {
    const char* what;
    const char* user;
    const char* typed;
    std::string stored;
    std::optional<TMessage> message;
  } cases[] = {
      {"right PIN", "4711", "2468", stored, std::nullopt},
      {"factory user", "189", "", stored, std::nullopt},
      {"wrong PIN", "4711", "2469", stored, kWrongPin},
      {"a check that cannot run", "4711", "2468", unaffordable,
       TMessage{"",
                "The PIN could not be checked: the PIN in the configuration file asks for a "
                "cost this program does not compute (at most 4 passes over 256 MiB)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::chrono::milliseconds> waits;
    // Every answer with a message, a wrong PIN or a check that cannot run, records one wait of
    // 1000 ms and stays locked; an answer that opens waits not at all.
    const auto result = AnswerPin(c.user, c.typed, c.stored, 24, kLocked,
                                  [&](std::chrono::milliseconds time) { waits.push_back(time); });
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.access, c.message ? kLocked : kOpen);
    EXPECT_EQ(waits, c.message ? std::vector{std::chrono::milliseconds(1000)}
                               : std::vector<std::chrono::milliseconds>{});
  }
}

// PINs tried in parallel are answered in turn: a check, and the wait after a
// wrong PIN, begin only when the check before has ended.
TEST(Access, PinChecksOfOneUserTakeTurns) {
  const std::string stored = Stored("2468");
  std::mutex guard;
  std::vector<std::string> events;
  auto note = [&](const std::string& event) {
    const std::lock_guard<std::mutex> lock(guard);
    events.push_back(event);
  };
  // Holding a TPinTurn here makes the guess thread's AnswerPin wait; reset destroys it and lets
  // that check run.
  std::optional<TPinTurn> held(std::in_place);
  note("held");
  std::thread guess([&] {
    AnswerPin("4711", "1111", stored, 24, kLocked,
              [&](std::chrono::milliseconds) { note("wrong PIN answered"); });
  });
  // The pause gives the thread time to reach its turn; if AnswerPin did not wait, "wrong PIN
  // answered" would come before "released".
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  note("released");
  held.reset();
  guess.join();
  EXPECT_EQ(events, (std::vector<std::string>{"held", "released", "wrong PIN answered"}));
}

TEST(Access, ANewPinIsOneToSixteenDigits) {
  const struct {
    std::string pin;
    std::optional<std::string> problem;
  } cases[] = {
      {"7", std::nullopt},
      {"2468", std::nullopt},
      {std::string(16, '9'), std::nullopt},
      {"", "the PIN must not be empty"},
      {std::string(17, '9'), "the PIN has at most 16 digits"},
      {"24 68", "the PIN is made of decimal digits only"},
      {"abcd", "the PIN is made of decimal digits only"},
      {"-1", "the PIN is made of decimal digits only"},
  };
  // Digits only, 1 to 16 by default; the second argument raises the minimum to the policy's
  // minimum-pin-digits.
  for (const auto& c : cases) EXPECT_EQ(CheckNewPin(c.pin), c.problem) << c.pin;
  // Where the policy asks for longer PINs.
  EXPECT_EQ(CheckNewPin("1234567", 8),
            "the PIN has at least 8 digits on this computer (minimum-pin-digits of its policy)");
  EXPECT_EQ(CheckNewPin("12345678", 8), std::nullopt);
}

}  // namespace
