#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Parameters.h"

// What the file functions found, besides the page's TValidity that LoadFile
// passes on.
enum TFileResult : int {
  kFileOk = 0,
  kFileUnreadable = -1,      // missing, wrong size, short, both checks wrong
  kFileVariantUnknown = -2,  // a variant byte other than 0 and 2
  kFileReadOnly = -3,        // SaveFile: the target may not be written over (RefusedTarget)
};

inline constexpr std::size_t kParameterFileSize = 611;
inline constexpr std::size_t kOldLayoutFileSize = 610;

// The path, with `extension` appended when its name has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// Loads a parameter file into the image: the page, the version bytes, and the
// conversions of the older variants, then Validate: kFileOk, a TFileResult, or
// the page's TValidity.
int LoadFile(TParameters& image, const std::string& path);

// The 611 bytes of a parameter file for the image's page and version, with a
// fresh random pad.
std::vector<std::uint8_t> ParameterFileBytes(const TParameters& image);

// Writes the page unchanged (check bytes and the version byte are the caller's
// business) as WriteFileAtomically does. kFileOk, kFileReadOnly, or
// kFileUnreadable when the file cannot be written; a failed save never destroys
// the previous file.
TFileResult SaveFile(const TParameters& image, const std::string& path);
