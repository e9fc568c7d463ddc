#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/HistorySink.h"
#include "base/Message.h"

// The one history of a fleet: one connection, on a thread of its own (a
// database connection serves only the thread that opened it), storing the
// entries of every charger one at a time. One connection also opens and
// checks the history once, not once per charger.
class TFleetHistory {
 public:
  // `location` as TSession::KeepHistory takes it.
  explicit TFleetHistory(const std::string& location);
  ~TFleetHistory();
  TFleetHistory(const TFleetHistory&) = delete;
  TFleetHistory& operator=(const TFleetHistory&) = delete;

  // Stores `entry` and waits until it is stored: what the history had to say
  // of it (a failure, a damaged file set aside), if anything.
  std::optional<TMessage> Keep(const THistoryEntry& entry);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};
