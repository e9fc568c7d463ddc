#pragma once

#include <array>
#include <string>

#include "model/Parameters.h"
#include "reports/AhReport.h"

// What the Ah history chart draws: the last 32 chargings as bars in the order
// of the Ah counter report, and the nominal capacity as a line.
struct TAhBar {
  int number = 0;           // 1: the last charging, as the report counts
  double ah = 0;            // the report's figure
  std::string ahText;       // "200.25"
  std::string percentText;  // "250.3%"; empty without a capacity
  bool aboveCapacity = false;
};

struct TAhChartData {
  std::string chargerType;
  double nominalCapacity = 0;  // [Ah]; 0: none, no line
  std::string capacityText;    // "80" [Ah]; empty without a capacity
  std::array<TAhBar, kAhRingEntries> bars;
};

// A capacity of 0 or below is none: no line, no percentages, no bar above it.
TAhChartData AhChartData(const TParameters& image, double nominalCapacity);
