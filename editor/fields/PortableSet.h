#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "model/Parameters.h"

// A parameter set as names and texts, to be kept and reviewed apart from any
// charger: every value by the name that named edits and set comparisons use,
// with the text that a named edit takes back.
struct TNamedValue {
  std::string name;
  std::string text;

  bool operator==(const TNamedValue&) const = default;
};

struct TPortableSet {
  int chargerType = 0;  // 1 to 22, as the type selector numbers them
  int phases = 0;
  // Every value of the page, in the page's order, for the phases in use. A
  // time limit is the stored time, also where the phase does not use it.
  std::vector<TNamedValue> values;
  // The bytes the page keeps without showing them, in hex: of a phase without
  // switch its minimum current ("p2.minCurrent": "0a"; the field shows the
  // phase's temperature compensation), of a phase that does not use its time
  // limit the stored ticks ("p2.timeLimit": "40 38"), of each phase not in use
  // its record, then its voltage, minimum and maximum current codes
  // ("p4.bytes"). No named edit reaches them, and they need not be within the
  // limits; where they are given, they stand for the field of the same name.
  std::vector<TNamedValue> kept;

  bool operator==(const TPortableSet&) const = default;
};

TPortableSet PortableSetOf(const TParameters& set, const TNumberFormat& format);

struct TBuiltSet {
  std::optional<TParameters> set;    // none when anything was refused
  std::vector<std::string> refused;  // each refused name with why
  std::vector<std::string> notes;    // values not stored as written ("between steps")
};

// The set of `portable` on `templateSet`: its charger type chosen and each
// value applied as a named edit, refusing unknown and missing names, names of
// phases not in use, texts that are no value, values outside the limits and a
// phase above the type's power. The template's calibration, counters and serial
// number stay.
TBuiltSet BuildPortableSet(const TParameters& templateSet, const TPortableSet& portable,
                           const TNumberFormat& format);
