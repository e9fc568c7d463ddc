#pragma once

#include <optional>
#include <string>

#include "base/AtomicFile.h"

class QChart;

enum class ChartFileFormat { png, svg, pdf };

// The format a file name asks for by its ending (.png, .svg, .pdf, in any case).
std::optional<ChartFileFormat> ChartFileFormatOf(const std::string& path);

// Writes `chart` to `path` as a whole file or not at all, as saves do. The chart
// must not be on show elsewhere.
TWriteResult SaveChart(QChart& chart, const std::string& path, ChartFileFormat format);
