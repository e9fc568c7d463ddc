#pragma once

#include "cli/CliContext.h"

// batlink-cli chart program|ah FILE [--capacity TEXT] -o OUT: a chart of a
// parameter file as the window draws it, to a .png, .svg or .pdf file.
int RunChart(TCliContext& context);

extern const char kChartHelp[];
