#pragma once

#include <memory>

// The terminal of a standard stream, on every system.
enum class TStream { input, output, error };

bool IsTerminal(TStream stream);

// The echo of standard input off for as long as it lives; the line feed still
// shows. Nothing changes where standard input is no terminal.
class TNoEcho {
 public:
  TNoEcho();
  ~TNoEcho();
  TNoEcho(const TNoEcho&) = delete;
  TNoEcho& operator=(const TNoEcho&) = delete;

 private:
  struct TSaved;
  std::unique_ptr<TSaved> saved_;  // the settings before; none without a terminal
};
