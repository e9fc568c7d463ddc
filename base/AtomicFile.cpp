#include "base/AtomicFile.h"

#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "base/AtomicFileTesting.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#define BATLINK_POSIX_FILES 1
#endif

namespace fs = std::filesystem;

namespace {

// Links deeper than this are taken for a loop, as the system does.
constexpr int kMaxLinkHops = 40;

TFileWriter& WriterForTesting() {
  static TFileWriter writer;
  return writer;
}

std::size_t WriteBytes(const void* data, std::size_t size, std::FILE* file) {
  if (const TFileWriter& writer = WriterForTesting()) return writer(data, size, file);
  return std::fwrite(data, 1, size, file);
}

// The file a path names once every symbolic link on its last part is followed;
// the link may point to a file that is not there yet. Nothing for a loop.
std::optional<fs::path> FollowLinks(fs::path path) {
  std::error_code error;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// What the file to be replaced is: whether it is there, may be written, and
// what its new copy is to keep of it.
struct TTarget {
  bool exists = false;
  bool regular = false;
  bool writable = true;
  const char* kind = "a file";  // what it is, for a target that is no regular file
#ifdef BATLINK_POSIX_FILES
  struct stat info {};
#else
  fs::perms perms = fs::perms::none;
#endif
};

TTarget Inspect(const fs::path& path) {
  TTarget target;
#ifdef BATLINK_POSIX_FILES
  if (::stat(path.c_str(), &target.info) != 0) return target;
  target.exists = true;
  const mode_t type = target.info.st_mode & S_IFMT;
  target.regular = type == S_IFREG;
  target.kind = type == S_IFDIR                      ? "a folder"
                : type == S_IFIFO                    ? "a pipe"
                : type == S_IFSOCK                   ? "a socket"
                : type == S_IFCHR || type == S_IFBLK ? "a device"
                                                     : "no regular file";
  // The system's own answer for this user; root's exception does not count
  // for a file whose mode lets no one write it.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    target.writable = !(errno == EACCES || errno == EPERM || errno == EROFS);
  if ((target.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) target.writable = false;
#else
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return target;
  target.exists = true;
  target.regular = fs::is_regular_file(status);
  target.kind = fs::is_directory(status) ? "a folder" : "no regular file";
  target.perms = status.permissions();
  target.writable = (target.perms & fs::perms::owner_write) != fs::perms::none;
#endif
  return target;
}

// Gives the new file what it is to keep of the old one, or the mode asked for.
// The owner only where the system allows it (root may hand a file to anyone).
bool Adopt(std::FILE* file, const fs::path& created, const TTarget& target,
           std::optional<fs::perms> mode) {
#ifdef BATLINK_POSIX_FILES
  (void)created;
  const int fd = fileno(file);
  if (target.exists && target.regular &&
      (target.info.st_uid != ::geteuid() || target.info.st_gid != ::getegid())) {
    const int handedOver = ::fchown(fd, target.info.st_uid, target.info.st_gid);
    (void)handedOver;  // the file is still written, owned by this user
  }
  if (mode) return ::fchmod(fd, static_cast<mode_t>(*mode & fs::perms::mask)) == 0;
  if (target.exists) return ::fchmod(fd, target.info.st_mode & 0777) == 0;
  return true;
#else
  (void)file;
  std::error_code error;
  if (mode)
    fs::permissions(created, *mode, error);
  else if (target.exists)
    fs::permissions(created, target.perms, error);
  return !error;
#endif
}

// A fresh name beside `target` that no other file has.
std::FILE* CreateBeside(const fs::path& target, fs::path& created) {
  // One a thread: files are written on many at once.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    created = target;
    created += ".tmp" + std::to_string(generator() % 1000000000u);
    // "x": fails rather than open a file (or a link) that is already there.
    if (std::FILE* file = std::fopen(created.string().c_str(), "wbx")) return file;
  }
  return nullptr;
}

TWriteResult WriteAll(const std::string& path, const void* data, std::size_t size,
                      std::optional<fs::perms> mode) {
  const auto followed = FollowLinks(path);
  if (!followed) return TWriteResult::failed;
  const fs::path& target = *followed;
  const TTarget old = Inspect(target);
  if (old.exists && (!old.regular || !old.writable)) return TWriteResult::readOnly;
  fs::path temporary;
  std::FILE* file = CreateBeside(target, temporary);
  if (!file) return TWriteResult::failed;
  bool ok = Adopt(file, temporary, old, mode);
  ok = ok && (size == 0 || WriteBytes(data, size, file) == size);
  ok = std::fflush(file) == 0 && ok;
#ifdef BATLINK_POSIX_FILES
  ok = ok && fsync(fileno(file)) == 0;
#endif
  ok = std::fclose(file) == 0 && ok;
  std::error_code error;
  if (ok) fs::rename(temporary, target, error);
  if (!ok || error) {
    fs::remove(temporary, error);
    return TWriteResult::failed;
  }
  return TWriteResult::written;
}

}  // namespace

void SetFileWriterForTesting(TFileWriter writer) {
  WriterForTesting() = std::move(writer);
}

TWriteResult WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 std::optional<fs::perms> mode) {
  return WriteAll(path, bytes.data(), bytes.size(), mode);
}

TWriteResult WriteFileAtomically(const std::string& path, const std::string& text,
                                 std::optional<fs::perms> mode) {
  return WriteAll(path, text.data(), text.size(), mode);
}

std::optional<std::string> RefusedTarget(const std::string& path) {
  const auto followed = FollowLinks(path);
  if (!followed) return std::nullopt;  // a loop: the save fails on its own
  const TTarget target = Inspect(*followed);
  if (!target.exists) return std::nullopt;
  if (!target.regular)
    return path + " is " + target.kind + ", not a file: nothing was written to it";
  if (!target.writable) return path + " is read-only";
  return std::nullopt;
}

std::string ReadOnlyText(const std::string& path) {
  return RefusedTarget(path).value_or(path + " is read-only");
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit) {
#ifdef BATLINK_POSIX_FILES
  // Opened without waiting, so that a pipe cannot hold the program; what was
  // opened is then looked at, not the name, which may have changed meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
#else
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes(limit, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, limit, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
#endif
  bytes.resize(got);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit) {
  const auto bytes = ReadFileStart(path, limit + 1);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}
