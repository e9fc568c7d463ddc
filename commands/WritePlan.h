#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Message.h"
#include "editor/fields/LimitCheck.h"
#include "model/Parameters.h"

// What a write makes of a charger's page, worked out once for the write, its
// review, its dry run and Compare with the charger, so that what a person is
// shown is what the charger gets.

inline constexpr char kWriteLimitedQuestion[] = "Write the limited parameters to the charger?";

struct TWriteRange {
  int start, count;
};
// The ranges a write sends, in order; the power limit only to newer firmware.
std::vector<TWriteRange> WriteRanges(bool newer);

// The refusal of a write to a charger whose type byte is `chargerType`.
TMessage OtherTypeRefusal(int setType, int chargerType);
// The refusal of a set with a phase in use that has no switch condition.
std::optional<TMessage> MissingSwitchRefusal(const TParameters& set);

// Makes `set`, which holds the charger's calibration, the set a write sends:
// the values derived for that calibration, the check bytes, a fresh count of
// first phases and who writes. The power-limit message when there is one.
std::optional<TMessage> ComposeWrittenSet(TParameters& set, const std::string& userNumber);

// `charger` with the ranges of a write of `written` put in.
TPage PageAfterWrite(const TPage& charger, const TParameters& written);

struct TWritePlan {
  std::optional<TMessage> refusal;  // why the write would be refused; then nothing below
  TLimitResult limit;               // what the limit check changes first
  // What the charger holds after the write: its own page and firmware with the
  // written ranges put in.
  TParameters after;
};

// Every check and step of a write of `shown` to a charger holding `charger`,
// without a byte sent.
TWritePlan PlanWrite(const TParameters& shown, const TParameters& charger,
                     const std::string& userNumber, const TNumberFormat& format);

inline constexpr char kWorkingValuesWarning[] =
    "The charger's working values do not match its parameters; the last write may have been "
    "cut. Write the parameters again.";

// Whether the values the charger works by (the derived bytes of its phases in
// use and of its general parameters) differ from what its shown values and
// calibration derive to, as after a write cut part of the way.
bool WorkingValuesDisagree(const TParameters& set);
