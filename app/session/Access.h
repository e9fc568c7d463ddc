#pragma once

#include <optional>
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
  std::optional<TMessage> message;  // "PIN Code not correct" when to be shown
};

// The About box's PIN applied to `current`. The right PIN grants what the
// rights word allows (bit 16 lifts `restricted`, bit 8 sets `serviceAccess`)
// and leaves the rest as it was; a wrong one takes both back.
TPinResult ApplyPin(std::string_view userNumber, std::string_view typedPin,
                    std::string_view storedPinHash, int rights, TAccess current);
