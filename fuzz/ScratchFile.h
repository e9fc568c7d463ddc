#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// One file in a private temporary folder, overwritten by every input: the
// loaders under test read from a path.
class TScratchFile {
 public:
  explicit TScratchFile(const std::string& name) {
    std::string pattern = (Base() / "batlink-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    folder_ = pattern;
    path_ = folder_ + "/" + name;
  }
  ~TScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // The path of the file now holding exactly these bytes.
  const std::string& Write(const std::uint8_t* data, std::size_t size) {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    while (size > 0) {
      const ssize_t written = write(fd, data, size);
      if (written <= 0) abort();
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    close(fd);
    return path_;
  }

 private:
  // In memory where the system has it: a file on disk costs milliseconds per input.
  static std::filesystem::path Base() {
    std::error_code error;
    if (access("/dev/shm", W_OK) == 0 && std::filesystem::is_directory("/dev/shm", error))
      return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  std::string folder_;
  std::string path_;
};
