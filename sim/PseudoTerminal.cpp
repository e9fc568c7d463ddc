/*
 * Opens a raw pseudo-terminal and names it with a symbolic link that the PC program can open. Open
 * gets the master from posix_openpt, unlocks it, opens the slave by name and configures both ends;
 * the object closes both descriptors when it ends. TDeviceLink puts the link in place by renaming
 * a fresh link over the path. When it ends, it removes the link only if the link still points to
 * the same target. Each move constructor leaves its source empty, with descriptors of -1 or an
 * empty path, so only one object cleans up.
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// cfmakeraw turns off echo, line editing and byte translation, so every byte passes as it was
// sent.
bool MakeRaw(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  cfsetispeed(&settings, B2400);
  cfsetospeed(&settings, B2400);
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::optional<TPseudoTerminal> TPseudoTerminal::Open(std::string& error) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) {
    error = SystemError("cannot open a pseudo-terminal");
    return std::nullopt;
  }
  const char* name = nullptr;
  // Short-circuiting calls ptsname only after grantpt and unlockpt have succeeded, so errno
  // belongs to the first call that failed.
  if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
    error = SystemError("cannot set up the pseudo-terminal");
    close(master);
    return std::nullopt;
  }
  const std::string slaveName = name;
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    error = SystemError("cannot open " + slaveName);
    close(master);
    return std::nullopt;
  }
  // Built before the configuration, so that any failure below closes both descriptors through the
  // destructor.
  TPseudoTerminal terminal(master, slave, slaveName);
  // The settings live with the slave; setting them through both ends keeps
  // systems right that give the master settings of its own.
  const int flags = fcntl(master, F_GETFL);
  // FD_CLOEXEC keeps both descriptors out of any program that this process later executes.
  if (!MakeRaw(slave) || !MakeRaw(master) || flags < 0 ||
      fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(master, F_SETFD, FD_CLOEXEC) != 0 ||
      fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
    error = SystemError("cannot configure the pseudo-terminal");
    return std::nullopt;
  }
  return terminal;
}

TPseudoTerminal::TPseudoTerminal(int master, int slave, std::string slaveName)
    : master_(master), slave_(slave), slaveName_(std::move(slaveName)) {}

TPseudoTerminal::TPseudoTerminal(TPseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      slave_(std::exchange(other.slave_, -1)),
      slaveName_(std::move(other.slaveName_)) {}

TPseudoTerminal::~TPseudoTerminal() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

std::optional<TDeviceLink> TDeviceLink::Create(const std::string& path, const std::string& target,
                                               std::string& error) {
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
    error = "\"" + path + "\" exists and is not a symbolic link; it is left alone";
    return std::nullopt;
  }
  // Made beside PATH and renamed over it, so a stale link is replaced at once.
  const std::string fresh = path + ".new" + std::to_string(getpid());
  unlink(fresh.c_str());
  if (symlink(target.c_str(), fresh.c_str()) != 0) {
    error = SystemError("cannot create the link \"" + path + "\"");
    return std::nullopt;
  }
  // rename replaces an existing link in one step, so the path never stands missing in between.
  if (rename(fresh.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot create the link \"" + path + "\"");
    unlink(fresh.c_str());
    return std::nullopt;
  }
  return TDeviceLink(path, target);
}

TDeviceLink::TDeviceLink(std::string path, std::string target)
    : path_(std::move(path)), target_(std::move(target)) {}

TDeviceLink::TDeviceLink(TDeviceLink&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)) {
  // An empty path marks the moved-from object, so its destructor removes nothing.
  other.path_.clear();
}

TDeviceLink::~TDeviceLink() {
  if (path_.empty()) return;
  // With two bytes more than the target, a link to any longer target reads back longer than
  // target_ and never compares equal.
  std::vector<char> pointsTo(target_.size() + 2);
  const ssize_t length = readlink(path_.c_str(), pointsTo.data(), pointsTo.size());
  if (length >= 0 && std::string(pointsTo.data(), static_cast<std::size_t>(length)) == target_)
    unlink(path_.c_str());
}
