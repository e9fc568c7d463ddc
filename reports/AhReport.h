#pragma once

#include <array>
#include <string>

#include "base/NumberFormat.h"
#include "model/Parameters.h"

inline constexpr int kAhRingEntries = 32;

// The charge of each of the last 32 chargings [Ah], newest first: the figures
// the report lists.
std::array<float, kAhRingEntries> LastChargingsAh(const TParameters& image);

// An Ah figure as a percentage of `nominalCapacity` [Ah], as the report's
// column shows it: "%5.1f%".
std::string CapacityPercentText(float ah, double nominalCapacity);

// The Ah counter report of `image`, "\n" ending its lines: the total in the
// person's number `format`, then the last 32 chargings, newest first, each also
// as a percentage of `nominalCapacity` [Ah] unless that is 0.
std::string AhReportText(const TParameters& image, double nominalCapacity,
                         const TNumberFormat& format);

// Writes that report to the report file at `path`: 0, or -1 when the file
// cannot be created or written.
int WriteAhReport(const std::string& path, const TParameters& image, double nominalCapacity,
                  const TNumberFormat& format);
