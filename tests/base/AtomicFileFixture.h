/*
 * Byte patterns and folder listings shared by the atomic save tests.
 */
#pragma once

// The files and bytes of the save tests.

#include <cstdint>
#include <filesystem>
#include <vector>

inline std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  // Wraps modulo 256: seed 1 gives 1, 8, 15, …, so different seeds give different contents.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Lists every entry of the folder in the iterator's order.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path());
  return files;
}
