#pragma once

#include <string>
#include <variant>

#include "link/Protocol.h"

// The page a virtual charger starts with: a raw file of exactly 256 bytes, or a
// parameter file. A parameter file whose page decodes but fails validation
// (bad calibration, check bytes, charger type) is still served, so that a
// charger with such a page can be simulated. The text of the failure otherwise.
std::variant<TPageBuffer, std::string> LoadChargerPage(const std::string& path);

// Writes the raw page so that the file is either the old one or the new one.
bool SaveChargerPage(const std::string& path, const TPageBuffer& page);
