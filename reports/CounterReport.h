#pragma once

#include <string>
#include <string_view>

#include "base/NumberFormat.h"
#include "model/Parameters.h"
#include "model/UserNumbers.h"

// The firmware version and revision as the reports show them ("2.05, revision: 1.005").
std::string FirmwareVersionText(const TParameters& image);

// The time and error counter report of `image`, "\n" ending its lines. The
// configured `userNumber` decides on the first-phase line (shown to the factory
// user and to the "0" of a damaged configuration line); the band voltages
// take the person's number `format`.
std::string CounterReportText(const TParameters& image, std::string_view userNumber,
                              const TNumberFormat& format);

// Writes that report to the report file at `path`: 0, or -1 when the file
// cannot be created or written.
int WriteCounterReport(const std::string& path, const TParameters& image,
                       std::string_view userNumber, const TNumberFormat& format);
