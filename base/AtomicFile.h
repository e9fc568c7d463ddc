#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes a whole file so that it is either all there or not changed at all: the
// bytes go to a new file beside it, which then replaces the old one. A failed or
// interrupted write leaves any previous file as it was. True on success.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Reads a whole file of at most `limit` bytes; no value when it cannot be read
// or is larger.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit);
