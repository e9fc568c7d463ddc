#pragma once

#include <array>
#include <cstdint>

// Temperatures in °C of the charger's temperature codes 87 to 144, ascending,
// followed by the end marker.
inline constexpr int kTempFirstCode = 87;
inline constexpr int kTempEndMarker = -9999;
extern const std::array<int, 59> TEMP;

// The temperature a code stands for; codes outside the table read as its
// nearest end, so a stray byte never reads outside the table.
int TemperatureOfCode(int code);

// 86 + the index of the first entry above t (or of the end marker): the code of
// the last entry not above t. The field that uses it clamps it to its own range.
int TemperatureCode(double celsius);
