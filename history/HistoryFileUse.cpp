#include "history/HistoryFileUse.h"

#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

bool WasLeftOpen(const std::string& path) {
  if (!std::filesystem::exists(path + "-wal")) return false;
#ifdef _WIN32
  return true;  // without a look at the other programs' locks: checked to be safe
#else
  // Every connection to a file in WAL mode holds a shared lock on this byte of
  // the shared-memory file for as long as it is open (SQLite's Unix files).
  constexpr off_t kOpenConnectionByte = 128;
  const int shm = ::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
  if (shm < 0) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kOpenConnectionByte;
  lock.l_len = 1;
  const bool inUse = ::fcntl(shm, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(shm);
  return !inUse;
#endif
}
