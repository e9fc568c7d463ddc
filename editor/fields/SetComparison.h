#pragma once

#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "model/Parameters.h"

// One value that two parameter sets show differently.
struct TFieldChange {
  std::string name;   // as a named edit takes it: "p2.maxVoltage", "p1.led"
  std::string label;  // as the page labels it: "Phase 2 Max. charg. voltage [V]"
  std::string from;   // the texts the page shows, without surrounding blanks
  std::string to;
};

// Every value of the parameter page whose shown text differs between `before`
// and `after`: the general fields, the charger type, the phase count and the
// cells of each phase (the options cell as its five settings). Phases beyond
// both sets' phase counts are not compared. With `storedValues` a value is
// shown as its code means it even where the page shows it clamped.
std::vector<TFieldChange> CompareSets(const TParameters& before, const TParameters& after,
                                      const TNumberFormat& format, bool storedValues = false);

// "label: from -> to", one line per change.
std::string ChangeLines(const std::vector<TFieldChange>& changes);
