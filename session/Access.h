#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Message.h"
#include "model/UserNumbers.h"

// Bits of the rights word.
inline constexpr int kRightSave = 1;   // Save, Save As
inline constexpr int kRightRead = 2;   // reading from the charger
inline constexpr int kRightClear = 4;  // clearing counters
inline constexpr int kRightWrite = 8;  // clearing counters; writing after the PIN
inline constexpr int kRightEdit = 16;  // editing after the PIN

inline constexpr char kWrongPinText[] = "PIN Code not correct";
inline constexpr char kUncheckedPinText[] = "The PIN could not be checked: ";

// A PIN is 1 to 16 decimal digits; config make asks for at least the policy's minimum.
inline constexpr std::size_t kMaxPinDigits = 16;

// How long the programs keep a person waiting after a PIN that does not open:
// one try a second instead of thousands.
inline constexpr std::chrono::milliseconds kWrongPinDelay{1000};

// Waits for a time: the programs sleep, tests record.
using TWait = std::function<void(std::chrono::milliseconds)>;
void SleepFor(std::chrono::milliseconds time);

// Why `pin` cannot be the PIN of a new configuration (nothing when it can):
// `minimumDigits` to kMaxPinDigits decimal digits. The reason never repeats
// the PIN.
std::optional<std::string> CheckNewPin(std::string_view pin, std::size_t minimumDigits = 1);

// The two access levels of the parameter data.
struct TAccess {
  bool restricted = true;      // the parameter pages are read-only
  bool serviceAccess = false;  // parameters may be written to the charger

  bool operator==(const TAccess&) const = default;
};

// The user number is compared as text, as the file holds it.
bool IsFactoryUser(std::string_view userNumber);

// The access at start-up.
TAccess StartAccess(std::string_view userNumber);

// The access in force: the factory user has it all, whatever the flags say.
TAccess EffectiveAccess(std::string_view userNumber, TAccess access);

struct TPinResult {
  TAccess access;
  // "PIN Code not correct", or why the PIN could not be checked, when to be shown.
  std::optional<TMessage> message;
};

// The About box's PIN applied to `current`. The right PIN grants what the
// rights word allows (bit 16 lifts `restricted`, bit 8 sets `serviceAccess`)
// and leaves the rest as it was; a wrong one, or one that could not be checked,
// takes both back.
TPinResult ApplyPin(std::string_view userNumber, std::string_view typedPin,
                    std::string_view storedPinHash, int rights, TAccess current);

// ApplyPin as the window and the command line answer it: when the PIN does not
// open, `wait` for kWrongPinDelay first. Checks of one user on one PC take
// turns (see TPinTurn), the wait included.
TPinResult AnswerPin(std::string_view userNumber, std::string_view typedPin,
                     std::string_view storedPinHash, int rights, TAccess current,
                     const TWait& wait);
