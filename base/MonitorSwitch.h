#pragma once

#include <functional>

// Whether the connection monitor ticks. The session holds it; whatever runs the
// ticks (the window's timer) follows it through `follow`.
class TMonitorSwitch {
 public:
  bool Running() const { return running_; }
  void SetRunning(bool running) {
    running_ = running;
    if (follow) follow(running);
  }

  std::function<void(bool running)> follow;

 private:
  bool running_ = false;
};

// Stops the connection monitor for as long as it lives, then gives it back the
// state it had: for commands that must not be interleaved with a monitor tick.
class TMonitorPause {
 public:
  explicit TMonitorPause(TMonitorSwitch& monitor)
      : monitor_(monitor), wasRunning_(monitor.Running()) {
    monitor_.SetRunning(false);
  }
  ~TMonitorPause() { monitor_.SetRunning(wasRunning_); }
  TMonitorPause(const TMonitorPause&) = delete;
  TMonitorPause& operator=(const TMonitorPause&) = delete;

 private:
  TMonitorSwitch& monitor_;
  bool wasRunning_;
};
