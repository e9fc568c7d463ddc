#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What happened to a set that the history keeps.
enum class THistoryAction {
  read,         // read from the charger and checked
  transfer,     // the complete charger data, unchecked, saved to a file
  write,        // written to the charger, every byte read back
  beforeWrite,  // what the charger held just before a write replaced it
  beforeClear,  // the counters a charger held just before a clear or an erase zeroed them
};

// "read", "transfer", "write", "before-write", "before-clear": the names the history keeps and
// shows.
constexpr std::string_view HistoryActionName(THistoryAction action) {
  switch (action) {
    case THistoryAction::read: return "read";
    case THistoryAction::transfer: return "transfer";
    case THistoryAction::write: return "write";
    case THistoryAction::beforeWrite: return "before-write";
    case THistoryAction::beforeClear: return "before-clear";
  }
  return "";
}

constexpr std::optional<THistoryAction> HistoryActionFromName(std::string_view name) {
  for (const auto action : {THistoryAction::read, THistoryAction::transfer, THistoryAction::write,
                            THistoryAction::beforeWrite, THistoryAction::beforeClear})
    if (HistoryActionName(action) == name) return action;
  return std::nullopt;
}

// One set read from or written to a charger, with what a parameter file keeps
// beside the page: the firmware version and revision it came with.
struct THistoryEntry {
  long long id = 0;  // given by the store
  std::string time;  // UTC, ISO-8601; the store stamps an empty one
  THistoryAction action = THistoryAction::read;
  unsigned serial = 0;     // the charger's serial number, as its page carries it
  int chargerType = 0;     // the type index of the page
  std::string userNumber;  // of the installation that did it
  std::array<std::uint8_t, 256> page{};
  std::uint8_t versionHundredths = 255;
  std::uint8_t revisionMajor = 255;
  std::uint8_t revisionMinor = 0;

  bool operator==(const THistoryEntry&) const = default;
};

// Where the charger commands leave every set they read or wrote. Keeping
// never fails a command: a sink reports its own trouble.
class THistorySink {
 public:
  virtual ~THistorySink() = default;
  virtual void Keep(const THistoryEntry& entry) = 0;
};
