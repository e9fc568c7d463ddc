#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

// One file in a private temporary folder, overwritten by every input: the
// loaders under test read from a path.
class TScratchFile {
 public:
  explicit TScratchFile(const std::string& name) {
    // In memory where the system has it: a file on disk costs milliseconds per input.
    if (!MakeFolderIn("/dev/shm") && !MakeFolderIn(std::filesystem::temp_directory_path()))
      std::abort();
    path_ = (folder_ / name).string();
  }
  ~TScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // The path of the file now holding exactly these bytes.
  const std::string& Write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) std::abort();
    return path_;
  }

 private:
  // A new folder of a fresh name under `base`, for this user alone.
  bool MakeFolderIn(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(base, error)) return false;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const fs::path folder = base / ("batlink-fuzz-" + std::to_string(random()));
      if (!fs::create_directory(folder, error)) continue;  // there already, or not writable
      fs::permissions(folder, fs::perms::owner_all, error);
      folder_ = folder;
      return true;
    }
    return false;
  }

  std::filesystem::path folder_;
  std::string path_;
};
