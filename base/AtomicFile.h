#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How a save ended.
enum class TWriteResult {
  written,
  readOnly,  // the file is there and this user may not write it: nothing was done
  failed,    // it could not be written; any previous file is as it was
};

// Writes a whole file so that it is either all there or not changed at all: the
// bytes go to a new file beside it, which then replaces the old one. A failed or
// interrupted write leaves any previous file as it was. A file the person may
// not write is not replaced. The new file gets the permission bits and, where
// the system allows, the owner of the file it replaces (a new file: those a new
// file gets, the umask respected), or `mode` when given. A symbolic link stays:
// the file it points to is replaced.
TWriteResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 std::optional<std::filesystem::perms> mode = std::nullopt);
TWriteResult WriteFileAtomically(const std::string& path, const std::string& text,
                                 std::optional<std::filesystem::perms> mode = std::nullopt);

// What a person is told when a save is refused because of TWriteResult::readOnly.
std::string ReadOnlyText(const std::string& path);

// Reads a whole file of at most `limit` bytes; no value when it cannot be read
// or is larger.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit);
