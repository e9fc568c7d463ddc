#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "model/Parameters.h"

// What the charging-program chart draws, apart from how: the limits of the
// phases in use as steps across the phases. Phase k (1..n) spans x = k-1 to k;
// y is in volts or amperes as the Parameters page shows them.
struct TChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const TChartPoint&) const = default;
};
using TPolyline = std::vector<TChartPoint>;

// One phase column of the page, in the texts the page shows.
struct TProgramPhase {
  int number = 0;          // 1..5
  std::string maxVoltage;  // "28.80" [V]
  std::string maxCurrent;  // "16.00" [A], or with 3 decimals where the type shows them
  // None for a "no switch" phase: its row 2 is a temperature compensation.
  std::optional<std::string> minCurrent;
  std::string compensation;              // that compensation, "2.7 mV/°C"
  std::string switchCondition;           // "Ub >= Umax", "time out", "no switch", ...
  std::optional<int> timeLimitMinutes;   // none when the phase has no time limit
  std::string timeLimit;                 // "10:00" [h:min], empty without a limit
  std::string condition;                 // "3x Phase1", "12.5 Ah"; empty: always run
  bool measureAh = false;                // option A
  bool temperatureCompensation = false;  // option T
};

// The end of a phase and what ends it.
struct TPhaseBoundary {
  double x = 0;
  std::string label;  // the phase's switch condition
  bool operator==(const TPhaseBoundary&) const = default;
};

struct TProgramChartData {
  std::string chargerType;  // the type's model designation
  int currentDecimals = 2;  // of the type's currents
  std::vector<TProgramPhase> phases;
  TPolyline maxVoltage;
  TPolyline maxCurrent;
  // One line per run of neighbouring phases that have a minimum current.
  std::vector<TPolyline> minCurrent;
  std::vector<TPhaseBoundary> boundaries;  // at x = 1..n
};

// The chart of the phases in use; nothing for an image that is not valid.
// The page as it stands: a set is normalised where it is taken in for showing
// (NormalizeShownSet), not here.
std::optional<TProgramChartData> ProgramChartData(const TParameters& image,
                                                  const TNumberFormat& format);

// The lines written into a phase under the chart's switch labels: time limit,
// condition and the options that change the charging.
std::vector<std::string> PhaseNotes(const TProgramPhase& phase);
