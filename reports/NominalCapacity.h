#pragma once

#include <optional>
#include <string_view>

// The nominal battery capacity [Ah] typed into the Ah counter page: the decimal
// number at the start of the text ("." as decimal point, leading blanks
// skipped, anything after it ignored), or 0 when the text does not start with
// one. The same in every process locale.
double NominalCapacity(std::string_view text);

// The capacity as NominalCapacity reads it, when the text is one: nothing for
// a text that does not start with a number, or a number below zero.
std::optional<double> ReadNominalCapacity(std::string_view text);
