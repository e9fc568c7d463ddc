/*
 * Loads the starting page of a virtual charger from a raw page file or a parameter file, and
 * writes a raw page back in one atomic file write.
 */
#include "sim/ChargerPage.h"

#include <algorithm>

#include "base/AtomicFile.h"
#include "files/ParameterFile.h"

std::variant<TPageBuffer, std::string> LoadChargerPage(const std::string& path) {
  const auto bytes = ReadSmallFile(path, kParameterFileSize);
  if (!bytes) return "cannot read the page file \"" + path + "\"";
  TPageBuffer page{};
  // Only a file whose size equals the page is copied as is; any other size goes to the
  // parameter-file decoder.
  if (bytes->size() == page.size()) {
    std::copy(bytes->begin(), bytes->end(), page.begin());
    return page;
  }
  TParameters image;
  if (!PageRead(LoadFile(image, path))) {
    return "\"" + path + "\" is neither a 256-byte page nor a parameter file this program reads";
  }
  std::copy(image.page.begin(), image.page.end(), page.begin());
  return page;
}

bool SaveChargerPage(const std::string& path, const TPageBuffer& page) {
  return WriteFileAtomically(path, std::vector<std::uint8_t>(page.begin(), page.end())) ==
         TWriteResult::written;
}
