#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The far end of a serial device: a pseudo-terminal whose slave path a TComm
// opens. Waits are bounded so that a broken port fails a test instead of
// hanging it.
class TPseudoTerminal {
 public:
  static constexpr int kWaitMs = 2000;

  TPseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    if (const char* name = ptsname(master_)) slavePath_ = name;
    // Opened before the port takes the device exclusively; only ever polled.
    watcher_ = open(slavePath_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  }
  ~TPseudoTerminal() {
    if (watcher_ >= 0) close(watcher_);
    if (master_ >= 0) close(master_);
  }
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  bool Valid() const { return master_ >= 0 && watcher_ >= 0; }
  const std::string& SlavePath() const { return slavePath_; }

  bool Send(const std::vector<std::uint8_t>& bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // The next byte the port sent, or -1 when none came in time.
  int Receive() {
    pollfd wait{master_, POLLIN, 0};
    std::uint8_t value = 0;
    if (poll(&wait, 1, kWaitMs) != 1 || read(master_, &value, 1) != 1) return -1;
    return value;
  }
  // Whether sent bytes have reached the port's side, waiting to be read.
  bool ArrivedAtPort() {
    pollfd wait{watcher_, POLLIN, 0};
    return poll(&wait, 1, kWaitMs) == 1 && (wait.revents & POLLIN) != 0;
  }

 private:
  int master_ = -1;
  int watcher_ = -1;
  std::string slavePath_;
};
