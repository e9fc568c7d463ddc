#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/fields/FieldEditor.h"

// Stores a typed text as ParseField does. Where the field did not take the
// value as typed, says so with the value it kept: "Phase 1 Max. charg.
// voltage [V]: 40 is above the limit; kept 33.00". Nothing when it did, or
// when the text is what the field showed.
std::optional<std::string> EnterField(TFieldEditor& fields, int fieldId, std::string_view typed);

// The same for a text already stored as `entry` says; `shownBefore` is what
// the field showed before.
std::optional<std::string> EntryNotice(TFieldEditor& fields, int fieldId, std::string_view typed,
                                       std::string_view shownBefore, const TFieldEntry& entry);

// How a typed text was stored when not as typed, without the field's label.
struct TEntryNote {
  enum class Kind { belowLimit, aboveLimit, betweenSteps, noNumber };
  Kind kind = Kind::betweenSteps;
  std::string text;  // "40 is above the limit; kept 33.00"

  bool OutOfLimits() const { return kind == Kind::belowLimit || kind == Kind::aboveLimit; }
};
std::optional<TEntryNote> EntryNote(TFieldEditor& fields, int fieldId, std::string_view typed,
                                    std::string_view shownBefore, const TFieldEntry& entry);
