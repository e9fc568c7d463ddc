#pragma once

#include "model/Parameters.h"

// What the parameter page shows of a set is held to two rules, which a set
// taken in for showing is brought to: a charger type without options knows
// battery types 1 to 16 only, and phase 1 always carries the load time limit.
// Rendering shows a set as these rules have it but never changes the set.

// The battery type the page shows, 0 to 16 on a type without options (a code
// beyond 16 shows 16), 0 to 255 from kFirstTypeWithOptions on.
int ShownBatteryType(const TParameters& set);
// The phase flags the page shows of `phase` (0 to 4).
std::uint8_t ShownPhaseFlags(const TParameters& set, int phase);

void KeepKnownBatteryType(TParameters& set);
void KeepPhaseOneTimeLimit(TParameters& set);
// Both rules: a set as the parameter page shows it.
void NormalizeShownSet(TParameters& set);
// The rule that showing field `fieldId` holds the set to, if any.
void NormalizeShownField(TParameters& set, int fieldId);
