#pragma once

#include <string>

#include "cli/CliContext.h"

// Where a run of batlink-cli keeps its history: the location --history names,
// else the window's (Options > History file...), else empty for the default file.
std::string HistoryLocation(const TCliContext& context);
