#pragma once

#include <memory>

class QLockFile;

// The turn of one PIN check among all the programs one user runs on one PC:
// held from before the PIN is compared until any wait after a wrong one has
// passed, so that PINs tried in parallel are answered one after the other,
// at most one wrong PIN a second. The lock is a file in the user's runtime
// folder (else the cache folder); a program that dies gives its turn up.
// Where no lock can be made the check goes on alone, as before.
class TPinTurn {
 public:
  TPinTurn();
  ~TPinTurn();
  TPinTurn(const TPinTurn&) = delete;
  TPinTurn& operator=(const TPinTurn&) = delete;

 private:
#ifdef _WIN32
  std::unique_ptr<QLockFile> lock_;
#else
  int fd_ = -1;  // holds the lock while open
#endif
};
