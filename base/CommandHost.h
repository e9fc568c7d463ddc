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

// What a command tells whatever shows the set: notifications only. Every one
// has an empty body: a stand-in overrides only what it shows.
class TCommandHost {
 public:
  virtual ~TCommandHost() = default;

  // `changes` (Change:: bits) happened to what is shown.
  virtual void Changed(unsigned changes) { (void)changes; }
  // A command that changed the charger succeeded: `what` says what it did, for
  // a person who should know it happened ("Parameters written to the charger").
  virtual void CommandSucceeded(const std::string& what) { (void)what; }
};
