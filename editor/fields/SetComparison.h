#pragma once

#include <string>
#include <vector>

#include "base/FieldChange.h"
#include "base/NumberFormat.h"
#include "model/Parameters.h"

inline constexpr char kNotInUse[] = "(not in use)";
inline constexpr char kOutsideLimitsMark[] = " (outside the limits)";

// Every value of the parameter page that differs between `before` and `after`:
// the general fields, the charger type, the phase count and the cells of each
// phase (the options cell as its five settings). A value is given as its
// stored code means it, marked where that is outside the field's limits. A
// phase in use on one side only is listed whole, "(not in use)" on the other;
// phases beyond both sets' phase counts are not compared.
std::vector<TFieldChange> CompareSets(const TParameters& before, const TParameters& after,
                                      const TNumberFormat& format);

// The parts of the page, beyond the listed values, in which `a` and `b`
// differ: "calibration", "serial number", "counters", "derived values",
// "phases not in use", "who wrote last", "other bytes", and "values not shown"
// for a shown byte that differs while no change is listed. Derived values and
// check bytes, which follow every listed change, are named only without one.
std::vector<std::string> UnshownDifferences(const TParameters& a, const TParameters& b,
                                            bool changesListed);

// The other set of a comparison with the set on show, as a person is told of it.
struct TComparedSet {
  std::string title;    // of the list: "Compare with file"
  std::string heading;  // of its column: "Sample.T61", "On the charger"
  std::string name;     // in the text: "Sample.T61", "the charger's set"
  std::string owner;    // who holds it: "The file", "The charger"
};

// The changes from the set on show to `other`, with a text that says what they
// are: a set of no known charger type has none to list, one that fails its
// checks (`validity`) is compared with a line that says so.
TChangeReview CompareWithShown(const TParameters& shown, const TParameters& other,
                               TValidity validity, const TComparedSet& what,
                               const TNumberFormat& format);
