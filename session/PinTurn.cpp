#include "session/PinTurn.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// The user's runtime folder; where the system sets none, the user's cache
// folder, which is as much the user's own.
QString LockFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return runtime;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

}  // namespace

TPinTurn::TPinTurn() {
  const QString folder = LockFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  lock_ = std::make_unique<QLockFile>(folder + "/batlink-pin.lock");
  // A turn lasts about a second; only a dead holder's lock is taken over.
  lock_->setStaleLockTime(0);
  if (!lock_->lock()) lock_.reset();
}

TPinTurn::~TPinTurn() = default;
