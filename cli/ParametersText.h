#pragma once

#include <string>

#include "editor/fields/ParametersView.h"

// The "Parameters" page as text for a terminal: identity, general parameters
// with labels and units, and the phase table.
std::string ParametersText(const TParameters& image, const TParametersView& view);

// The firmware version as the reports show it ("2.05", with the revision).
std::string FirmwareText(const TParameters& image);
