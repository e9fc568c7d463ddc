/*
 * Turns a parameter image and a nominal capacity into the Ah chart's data. Each ring entry from
 * LastChargingsAh becomes one bar, numbered from 1 in the report's order and given a two-decimal
 * text. Only a capacity above 0 adds a percentage and an above-capacity flag to the bars.
 */
#include "charts/AhChartData.h"

#include "base/NumberFormat.h"

namespace {

std::string WithoutBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

TAhChartData AhChartData(const TParameters& image, double nominalCapacity) {
  TAhChartData data;
  data.chargerType = image.typeRecord->name;
  // A capacity of 0, below 0 or NaN fails this test, which leaves nominalCapacity at 0 and
  // capacityText empty.
  const bool capacity = nominalCapacity > 0;
  if (capacity) {
    data.nominalCapacity = nominalCapacity;
    data.capacityText = TNumberFormat{".", ""}.Shortest(nominalCapacity);
  }
  const auto entries = LastChargingsAh(image);
  for (int n = 1; n <= kAhRingEntries; ++n) {
    TAhBar& bar = data.bars[n - 1];
    const float ah = entries[n - 1];
    bar.number = n;
    bar.ah = ah;
    bar.ahText = PrintfFixed(ah, 0, 2);
    if (capacity) {
      bar.percentText = WithoutBlanks(CapacityPercentText(ah, nominalCapacity));
      bar.aboveCapacity = ah > nominalCapacity;
    }
  }
  return data;
}
