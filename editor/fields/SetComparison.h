#pragma once

#include <string>
#include <vector>

#include "base/FieldChange.h"
#include "base/NumberFormat.h"
#include "model/Parameters.h"

// Every value of the parameter page whose shown text differs between `before`
// and `after`: the general fields, the charger type, the phase count and the
// cells of each phase (the options cell as its five settings). Phases beyond
// both sets' phase counts are not compared. With `storedValues` a value is
// shown as its code means it even where the page shows it clamped.
std::vector<TFieldChange> CompareSets(const TParameters& before, const TParameters& after,
                                      const TNumberFormat& format, bool storedValues = false);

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
