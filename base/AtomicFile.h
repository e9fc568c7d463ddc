#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How a save ended.
enum class TWriteResult {
  written,
  readOnly,  // the target may not be written over (see RefusedTarget): nothing was done
  failed,    // it could not be written; any previous file is as it was
};

// Writes a whole file so that it is either all there or not changed at all: the
// bytes go to a new file beside it, which then replaces the old one. A failed or
// interrupted write leaves any previous file as it was. A target RefusedTarget
// refuses is not replaced. The new file gets the permission bits and, where
// the system allows, the owner of the file it replaces (a new file: those a new
// file gets, the umask respected), or `mode` when given. A symbolic link stays:
// the file it points to is replaced.
TWriteResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 std::optional<std::filesystem::perms> mode = std::nullopt);
TWriteResult WriteFileAtomically(const std::string& path, const std::string& text,
                                 std::optional<std::filesystem::perms> mode = std::nullopt);

// Why `path` may not be written over, or nothing when it may: it is there and is
// no regular file (a folder, a device, a pipe or a socket, which a save would
// replace by a file or never write at all), or it is read-only: this user may
// not write it, or it has no write permission for anyone, which holds for root
// too, since the mode says what its owner wants. A symbolic link is followed.
std::optional<std::string> RefusedTarget(const std::string& path);

// What a person is told when a save is refused because of TWriteResult::readOnly:
// RefusedTarget's reason.
std::string ReadOnlyText(const std::string& path);

// Reads a whole file of at most `limit` bytes; no value when it cannot be read,
// is larger, or is no regular file.
std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit);

// The first `limit` bytes of a regular file (all of a shorter one); no value
// when it cannot be read or is no regular file. A pipe or a device is never
// waited for.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit);
