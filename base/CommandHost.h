#pragma once

#include <string>

// The pages of the window a command may care about.
enum class ActivePage { parameters, ahCounters, status, other };

// What a command changed, for whatever shows the set to decide what to redraw.
namespace Change {
inline constexpr unsigned newSet = 1u << 0;          // a set came from a file: caption, type
                                                     // selector, locking, parameter page shown
inline constexpr unsigned parameters = 1u << 1;      // the values of the parameter page
inline constexpr unsigned caption = 1u << 2;         // the file name or the changed mark
inline constexpr unsigned locking = 1u << 3;         // what the person may do now
inline constexpr unsigned activePage = 1u << 4;      // whatever the active page shows
inline constexpr unsigned showParameters = 1u << 5;  // the parameter page to the front
inline constexpr unsigned statusCounters = 1u << 6;  // the counters of the status report
inline constexpr unsigned ahCounters = 1u << 7;      // the Ah counters
}  // namespace Change

// What the file and charger commands need of the window, or of whatever stands
// in for it. Every notification has an empty body: a stand-in overrides only
// what it shows.
class TCommandHost {
 public:
  virtual ~TCommandHost() = default;

  virtual bool LinkBusy() const { return false; }
  virtual ActivePage CurrentPage() const { return ActivePage::parameters; }
  // Commits what is typed on the parameter page and not committed yet.
  virtual void UpdateParameters() {}
  // The text a report page holds.
  virtual std::string ReportText(ActivePage page) const {
    (void)page;
    return {};
  }
  // The connection monitor's timer: commands that must not be interleaved
  // with a monitor tick stop it and give it back its state afterwards.
  virtual bool MonitorRunning() const { return false; }
  virtual void SetMonitorRunning(bool running) { (void)running; }
  // A set from a file: no automatic read until the next read, and no write
  // unless service access and a selected charger allow it.
  virtual void MarkLoadedFromFile() {}
  // `changes` (Change:: bits) happened to what is shown.
  virtual void Changed(unsigned changes) { (void)changes; }
  // A command that changed the charger succeeded: `what` says what it did, for
  // a person who should know it happened ("Parameters written to the charger").
  virtual void CommandSucceeded(const std::string& what) { (void)what; }
};

// Stops the connection monitor for as long as it lives, then gives the timer
// back the state it had.
class TMonitorPause {
 public:
  explicit TMonitorPause(TCommandHost& host) : host_(host), wasRunning_(host.MonitorRunning()) {
    host_.SetMonitorRunning(false);
  }
  ~TMonitorPause() { host_.SetMonitorRunning(wasRunning_); }
  TMonitorPause(const TMonitorPause&) = delete;
  TMonitorPause& operator=(const TMonitorPause&) = delete;

 private:
  TCommandHost& host_;
  bool wasRunning_;
};
