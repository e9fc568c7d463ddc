#pragma once

#include <optional>
#include <string>

#include "editor/fields/FieldEditor.h"

// The codes a numeric field may hold for the image's charger type, as
// ParseField and the steps keep them: a time limit in ticks, the lowest start
// voltage as its volt code, the battery type as the number shown, the
// temperature compensation of a phase that does not switch in its counts, and
// every other field as its page code.
struct TCodeRange {
  int low = 0;
  int high = 0;
};

// Nothing for the fields chosen from a list or a panel.
std::optional<TCodeRange> FieldCodeRange(const TParameters& image, int fieldId);

// The values a numeric field may take, as its control shows them in the
// page's number format.
struct TFieldLimits {
  std::string low;         // "20.00"
  std::string high;        // "33.00"
  std::string step;        // between neighbouring values: "0.10"; "1 to 3" where it varies
  std::string unit;        // "V"; empty for a plain count
  bool stepInUnit = true;  // false where the step says it alone: "1" (day), "0:01"
};

std::optional<TFieldLimits> FieldLimits(TFieldEditor& fields, int fieldId);

// What a field takes, for its tooltip: "20.00 to 33.00 V, step 0.10 V", or for
// the fields chosen from a list or a panel, what they choose from.
std::string FieldRangeText(TFieldEditor& fields, int fieldId);
