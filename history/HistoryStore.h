#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/HistorySink.h"
#include "history/HistoryConnection.h"

// Which entries a listing holds, newest first.
struct THistoryQuery {
  std::optional<unsigned> serial;  // only those of one charger
  std::string since;               // only those stored at or after this UTC time
  std::optional<long long> limit;  // at most this many
  // Only those older than this entry (time and id): the next page of a listing.
  std::optional<std::pair<std::string, long long>> olderThan;
};

// The entries of a listing, and the ids of rows that are not whole entries
// (left out, so that one damaged row hides no other).
struct THistoryListing {
  std::vector<THistoryEntry> entries;
  std::vector<long long> notWhole;
  // The time and id of the last row read, whole or not: where the next page starts.
  std::optional<std::pair<std::string, long long>> last;
  int rows = 0;  // read, whole or not
};

// "Entry 1 is not whole and left out", "Entries 1 and 4 are not whole and left out".
std::string HistoryNotWholeText(const std::vector<long long>& ids);

// "Copied N entries from A to B; every other one was there already."
std::string HistoryCopyText(const THistoryConnection& from, const THistoryConnection& to,
                            long long copied);

// What a full check of a history found.
struct THistoryCheck {
  long long entries = 0;
  std::vector<long long> notWhole;
};

// The service history: every set read from or written to a charger, in a
// database created on first use. Each entry is stored in a transaction of its
// own, so that nothing stored is lost when the program is stopped in the
// middle. A damaged SQLite file is set aside beside itself and a fresh history
// started; any other file, and a history of a newer schema, are left alone.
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
  // Adds the entries in one transaction, each stamped now when it has no
  // time; an entry that is there already (by its identity) is not added again.
  // `added` counts the new ones.
  std::optional<TMessage> AddAll(std::vector<THistoryEntry>& entries, long long& added);
  // The entries `query` asks for, newest first.
  std::optional<TMessage> List(THistoryListing& listing, const THistoryQuery& query);
  // The entry `id`.
  std::optional<TMessage> Get(long long id, THistoryEntry& entry);
  // Checks every page of a file and every entry; a damaged file is set aside
  // as opening it would.
  std::optional<TMessage> Check(THistoryCheck& check);
  // Adds every entry of this history to `to` that it does not hold yet (by
  // the entry's identity); `copied` counts those added. Rows that are not
  // whole are left out and named in `notWhole`.
  std::optional<TMessage> CopyTo(THistoryStore& to, long long& copied,
                                 std::vector<long long>& notWhole);

 private:
  // Opens the database on first use: checked, set aside when damaged, created when new.
  std::optional<TMessage> Open();
  void Close();
  std::optional<TMessage> SetAside(const std::string& why);
  // Adds each entry unless an entry of its identity is there, in the open
  // transaction: its id either way; `added` counts the new ones.
  std::optional<TMessage> Insert(std::vector<THistoryEntry>& entries, long long& added);
  TMessage Failure(const std::string& what, const std::string& why) const;

  THistoryConnection connection_;
  TReport report_;
  std::optional<TMessage> refusal_;  // of the location set last
  std::string name_;                 // of the Qt SQL connection
  bool open_ = false;
};
