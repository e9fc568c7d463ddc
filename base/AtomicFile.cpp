#include "base/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "base/AtomicFileTesting.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

TFileWriter& WriterForTesting() {
  static TFileWriter writer;
  return writer;
}

std::size_t WriteBytes(const void* data, std::size_t size, std::FILE* file) {
  if (const TFileWriter& writer = WriterForTesting()) return writer(data, size, file);
  return std::fwrite(data, 1, size, file);
}

// A fresh name beside `target` that no other file has.
std::FILE* CreateBeside(const fs::path& target, fs::path& created) {
  static std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    created = target;
    created += ".tmp" + std::to_string(generator() % 1000000000u);
    // "x": fails rather than open a file (or a link) that is already there.
    if (std::FILE* file = std::fopen(created.string().c_str(), "wbx")) return file;
  }
  return nullptr;
}

bool WriteAll(const std::string& path, const void* data, std::size_t size) {
  const fs::path target(path);
  fs::path temporary;
  std::FILE* file = CreateBeside(target, temporary);
  if (!file) return false;
  bool ok = size == 0 || WriteBytes(data, size, file) == size;
  ok = std::fflush(file) == 0 && ok;
#if defined(__unix__) || defined(__APPLE__)
  ok = ok && fsync(fileno(file)) == 0;
#endif
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) fs::rename(temporary, target, error);
  if (!ok || error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

void SetFileWriterForTesting(TFileWriter writer) {
  WriterForTesting() = std::move(writer);
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteAll(path, bytes.data(), bytes.size());
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  return WriteAll(path, text.data(), text.size());
}

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes(limit + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || got > limit) return std::nullopt;
  bytes.resize(got);
  return bytes;
}
