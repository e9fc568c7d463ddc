#pragma once

#include <vector>

#include "base/Message.h"
#include "editor/fields/FieldEditor.h"
#include "editor/fields/SetComparison.h"

inline constexpr char kLimitedMessage[] =
    "Parameters have been limited to max./min. values allowed for this charger";

// What the limit check changed: the values as stored before, and as limited.
struct TLimitResult {
  bool limited = false;  // a byte of the page changed
  std::vector<TFieldChange> changes;
};

// Pulls every general parameter and phase value of a valid page into the limits
// of its charger type and each phase under the type's maximum power.
TLimitResult LimitToChargerType(TFieldEditor& fields);

// kLimitedMessage (empty title), then each change on a line of its own.
TMessage LimitedMessage(const TLimitResult& result);
