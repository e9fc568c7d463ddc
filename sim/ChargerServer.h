#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>

#include "sim/AnswerFaults.h"
#include "sim/VirtualCharger.h"

// Serves a virtual charger on the master side of a pseudo-terminal: reads what
// the PC sends, feeds the charger and sends its answers, until a stop signal.
// It waits in poll(2) only, so an idle charger costs no processor time.
//
// Pacing keeps a line clock: every byte received or sent occupies the line for
// one byte time (10 bits at the current rate), and each answer byte goes out no
// earlier than the clock says. Without pacing answers go out at once.
//
// A page write is saved only once its answer has gone out, so the disk never
// delays the echo the PC is waiting for.
class TChargerServer {
 public:
  using TClock = std::chrono::steady_clock;
  // Keeps the page after a write.
  using TSave = std::function<void(const TPageBuffer&)>;

  TChargerServer(TVirtualCharger& charger, TAnswerFaults& faults, bool pace, TSave save);
  TChargerServer(const TChargerServer&) = delete;
  TChargerServer& operator=(const TChargerServer&) = delete;
  ~TChargerServer();

  // Serves on `masterFd` until `stopFd` becomes readable. 0, or -1 when the
  // terminal failed.
  int Run(int masterFd, int stopFd);

 private:
  struct TOutgoing {
    std::uint8_t value;
    TClock::time_point due;
  };

  void Take(std::uint8_t byte, TClock::time_point now);
  // Writes the answer bytes that are due; false when the terminal failed.
  bool SendDue(int masterFd, TClock::time_point now);
  // How long to wait for the next answer byte to fall due; none: no answer waits.
  std::optional<timespec> PollTimeout(TClock::time_point now) const;

  TVirtualCharger& charger_;
  TAnswerFaults& faults_;
  bool pace_;
  TSave save_;
  std::deque<TOutgoing> outgoing_;
  TClock::time_point lineClock_{};
  bool pageChanged_ = false;
};
