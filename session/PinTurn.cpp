#include "session/PinTurn.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// The user's runtime folder; where the system sets none, the user's cache
// folder, which is as much the user's own.
QString LockPath() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return folder + "/batlink-pin.lock";
}

}  // namespace

#ifdef _WIN32

TPinTurn::TPinTurn() {
  const QString path = LockPath();
  if (path.isEmpty()) return;
  lock_ = std::make_unique<QLockFile>(path);
  // A turn lasts about a second; only a dead holder's lock is taken over.
  lock_->setStaleLockTime(0);
  if (!lock_->lock()) lock_.reset();
}

TPinTurn::~TPinTurn() = default;

#else

// The system hands the lock on the moment it is given up, and takes it from a
// program that dies.
TPinTurn::TPinTurn() {
  const QString path = LockPath();
  if (path.isEmpty()) return;
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

TPinTurn::~TPinTurn() {
  if (fd_ >= 0) ::close(fd_);
}

#endif
