#pragma once

#include "editor/fields/FieldEditor.h"

inline constexpr char kLimitedMessage[] =
    "Parameters have been limited to max./min. values allowed for this charger";

// Pulls every general parameter and phase value of a valid page into the limits
// of its charger type and each phase under the type's maximum power. True when a
// byte changed, so that kLimitedMessage is to be shown (once, empty title).
bool Preveri_vrednosti_parametrov(TFieldEditor& fields);
