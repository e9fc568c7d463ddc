#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/HistorySink.h"
#include "history/HistoryConnection.h"

// The service history: every set read from or written to a charger, in a
// database created on first use. Each entry is stored in a transaction of its
// own, so that nothing stored is lost when the program is stopped in the
// middle. A file that is no history any more is set aside beside itself and a
// fresh history started; a history of a newer schema is left alone.
class THistoryStore : public THistorySink {
 public:
  // `report` shows what the store has to say outside a question asked of it:
  // a failed Keep, a damaged file set aside.
  using TReport = std::function<void(const TMessage&)>;

  explicit THistoryStore(THistoryConnection connection, TReport report = {});
  ~THistoryStore() override;
  THistoryStore(const THistoryStore&) = delete;
  THistoryStore& operator=(const THistoryStore&) = delete;

  // Another database from the next use on.
  void SetConnection(THistoryConnection connection);
  // The history at `location` (see HistoryConnectionFor) from the next use on.
  // A location that is no history is refused with the message returned, and
  // nothing is kept until another is set: never in a place not asked for.
  std::optional<TMessage> SetLocation(const std::string& location);
  const THistoryConnection& Connection() const { return connection_; }

  // Adds the entry; a failure is reported, never thrown back at the command.
  void Keep(const THistoryEntry& entry) override;
  // Adds the entry, stamped now when it has no time; its id and time are
  // filled in. The message of a failure, if any.
  std::optional<TMessage> Add(THistoryEntry& entry);
  // Every entry, newest first; only those of `serial` when it is given.
  std::optional<TMessage> List(std::vector<THistoryEntry>& entries,
                               std::optional<unsigned> serial = std::nullopt);
  // The entry `id`.
  std::optional<TMessage> Get(long long id, THistoryEntry& entry);

 private:
  // Opens the database on first use: checked, set aside when damaged, created when new.
  std::optional<TMessage> Open();
  void Close();
  std::optional<TMessage> SetAside(const std::string& why);
  TMessage Failure(const std::string& what, const std::string& why) const;

  THistoryConnection connection_;
  TReport report_;
  std::optional<TMessage> refusal_;  // of the location set last
  std::string name_;                 // of the Qt SQL connection
  bool open_ = false;
};
