#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Parameters.h"

// What SaveFile found.
enum TFileResult : int {
  kFileOk = 0,
  kFileUnreadable = -1,  // the file cannot be written
  kFileReadOnly = -3,    // the target may not be written over (RefusedTarget)
};

// What LoadFile found: a fault of the file itself, or else the checks of the
// page it holds (TValidity). The numbers are those `batlink-cli dump --json`
// gives as "result".
enum class TLoadResult : int {
  ok = 0,  // a valid set
  // The file itself:
  unreadable = -1,      // missing, wrong size, short, both check bytes wrong
  variantUnknown = -2,  // a variant byte other than 0 and 2
  // The page read from the file fails its checks:
  badCalibration = kBadCalibration,
  badPhaseCheck = kBadPhaseCheck,
  badUserCheck = kBadUserCheck,
  unsupportedType = kUnsupportedType,
};

// The load result of a page whose checks gave `validity`.
TLoadResult LoadResultOf(TValidity validity);
// Whether the file was read into a page, valid or not.
bool PageRead(TLoadResult result);

inline constexpr std::size_t kParameterFileSize = 611;
inline constexpr std::size_t kOldLayoutFileSize = 610;

// The path, with `extension` appended when its name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// Loads a parameter file into the image: the page, the version bytes, and the
// conversions of the older variants, then Validate.
TLoadResult LoadFile(TParameters& image, const std::string& path);

// The 611 bytes of a parameter file for the image's page and version, with a
// fresh random pad.
std::vector<std::uint8_t> ParameterFileBytes(const TParameters& image);

// Writes the page unchanged (check bytes and the version byte are the caller's
// business) as WriteFileAtomically does. kFileOk, kFileReadOnly, or
// kFileUnreadable when the file cannot be written; a failed save never destroys
// the previous file.
TFileResult SaveFile(const TParameters& image, const std::string& path);
