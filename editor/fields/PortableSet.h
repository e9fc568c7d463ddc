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
  // Every value of the page, in the page's order, for all five phases: the
  // phases beyond `phases` are kept by the set, though not run. A time limit
  // is the stored time, also where the phase does not use it.
  std::vector<TNamedValue> values;
  // Stored values that the page does not show: the minimum current of a phase
  // without switch, whose cell shows the phase's temperature compensation.
  std::vector<TNamedValue> kept;

  bool operator==(const TPortableSet&) const = default;
};

// The names of `values`, in their order.
const std::vector<std::string>& PortableValueNames();

TPortableSet PortableSetOf(const TParameters& set, const TNumberFormat& format);

struct TBuiltSet {
  std::optional<TParameters> set;    // none when anything was refused
  std::vector<std::string> refused;  // each refused name with why
  std::vector<std::string> notes;    // values not stored as written ("between steps")
};

// The set of `portable` on `templateSet`: its charger type chosen and each
// value applied as a named edit, refusing unknown and missing names, texts that
// are no value and values outside the limits. The template's calibration,
// counters and serial number stay.
TBuiltSet BuildPortableSet(const TParameters& templateSet, const TPortableSet& portable,
                           const TNumberFormat& format);
