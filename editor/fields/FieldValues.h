#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/fields/FieldEditor.h"

// Whether a typed text is a value a field can take at all. The editor keeps the
// old value for a text that is none (as the window does); a script is told.

// Why `text` is no value for field `fieldId` ("not a number"); nothing when it
// is one. A value out of range is one: the editor clamps it.
std::optional<std::string> NotAValue(TFieldEditor& fields, int fieldId, std::string_view text);

// What field `fieldId` takes for the set's charger type, as the field shows
// values: "20.00 to 33.00 V in steps of 0.10".
std::string FieldTakes(TFieldEditor& fields, int fieldId);
