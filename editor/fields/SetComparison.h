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
