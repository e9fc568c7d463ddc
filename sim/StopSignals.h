#pragma once

#include <string>

// SIGINT, SIGTERM and SIGHUP turned into a readable descriptor (a pipe the
// handler writes to), so the serving loop waits for them in the same poll as
// for the line. SIGPIPE is ignored: a closed stdout is not a reason to stop.
class TStopSignals {
 public:
  // False with `error` set when the pipe or the handlers cannot be set up.
  bool Install(std::string& error);
  // Readable once a stop signal came.
  int Fd() const { return readFd_; }

 private:
  int readFd_ = -1;
};
