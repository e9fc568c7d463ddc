/*
 * Converts between the charger's temperature codes and degrees Celsius through one ascending table
 * whose first entry belongs to code 87. The two functions round-trip: 25 °C stops the scan at
 * index 36 (27 > 25) and gives code 122, and code 122 reads back entry 35, which is 25 °C.
 */
#include "model/Temperature.h"

#include <algorithm>

// The entries must stay ascending, because TemperatureCode stops at the first one above its input.
// The end marker must stay last and is never read as a temperature.
const std::array<int, 59> TEMP = {-40,
                                  -38,
                                  -36,
                                  -34,
                                  -32,
                                  -30,
                                  -29,
                                  -27,
                                  -25,
                                  -23,
                                  -21,
                                  -19,
                                  -18,
                                  -16,
                                  -14,
                                  -12,
                                  -10,
                                  -8,
                                  -6,
                                  -5,
                                  -3,
                                  -1,
                                  0,
                                  2,
                                  4,
                                  6,
                                  8,
                                  10,
                                  12,
                                  14,
                                  15,
                                  17,
                                  19,
                                  21,
                                  23,
                                  25,
                                  27,
                                  29,
                                  31,
                                  33,
                                  35,
                                  37,
                                  40,
                                  42,
                                  44,
                                  46,
                                  48,
                                  50,
                                  52,
                                  54,
                                  57,
                                  59,
                                  61,
                                  63,
                                  65,
                                  68,
                                  70,
                                  72,
                                  kTempEndMarker};

int TemperatureOfCode(int code) {
  // This is 144, the code of the last real entry; the end marker lies one index beyond it.
  const int last = kTempFirstCode + static_cast<int>(TEMP.size()) - 2;
  return TEMP[static_cast<size_t>(std::clamp(code, kTempFirstCode, last) - kTempFirstCode)];
}

int TemperatureCode(double celsius) {
  size_t index = 0;
  while (index + 1 < TEMP.size() && !(TEMP[index] > celsius)) ++index;
  return 86 + static_cast<int>(index);
}
