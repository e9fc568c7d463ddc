/*
 * Keeps history entries in an SQLite file or a PostgreSQL database through one named Qt SQL
 * connection per store. Every reading and writing method calls Open first: it checks the location,
 * opens the driver and prepares the schema, and a damaged SQLite file is renamed aside and a fresh
 * history opened. Entries go in one transaction per call, and the identity column keeps a copy
 * from doubling. Listing pages newest first by a (stored_at, id) cursor, and CopyTo moves entries
 * between two stores in id order.
 */
#include "history/HistoryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <filesystem>

#include "history/HistoryFileUse.h"
#include "history/HistoryIdentity.h"
#include "history/HistorySchema.h"

namespace {

// ReadEntry reads these by position, so the order here fixes the indexes it uses, 0 for id to 9
// for page.
constexpr char kColumns[] =
    "id, stored_at, serial, charger_type, version_hundredths, revision_major, revision_minor, "
    "action, user_number, page";

std::string ErrorText(const QSqlError& error) {
  return error.text().trimmed().toStdString();
}

bool ReadPage(const QString& text, std::array<std::uint8_t, 256>& page) {
  const QByteArray hex = text.toLatin1();
  // 256 bytes need exactly 512 digits; the round trip through toHex rejects characters that
  // fromHex skips, and comparing with the lowercased text lets upper-case digits pass.
  if (hex.size() != 512) return false;
  const QByteArray bytes = QByteArray::fromHex(hex);
  if (bytes.size() != 256 || bytes.toHex() != hex.toLower()) return false;
  std::copy(bytes.begin(), bytes.end(), page.begin());
  return true;
}

// The entry of the query's current row, or false when the row is not whole.
bool ReadEntry(const QSqlQuery& query, THistoryEntry& entry) {
  // An unknown action name or a page that is not whole makes the row not whole, and then nothing
  // of entry is set.
  const auto action = HistoryActionFromName(query.value(7).toString().toStdString());
  if (!action || !ReadPage(query.value(9).toString(), entry.page)) return false;
  entry.id = query.value(0).toLongLong();
  entry.time = query.value(1).toString().toStdString();
  entry.serial = query.value(2).toUInt();
  entry.chargerType = query.value(3).toInt();
  entry.versionHundredths = static_cast<std::uint8_t>(query.value(4).toUInt());
  entry.revisionMajor = static_cast<std::uint8_t>(query.value(5).toUInt());
  entry.revisionMinor = static_cast<std::uint8_t>(query.value(6).toUInt());
  entry.action = *action;
  entry.userNumber = query.value(8).toString().toStdString();
  return true;
}

// Whether the file begins as every SQLite database does.
bool HasSqliteHeader(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  // sizeof counts the terminating zero, so 16 bytes are compared and a shorter file fails.
  return file.read(sizeof kHeader) == QByteArray(kHeader, sizeof kHeader);
}

// "1", "1 and 4", "1, 4 and 9".
std::string IdList(const std::vector<long long>& ids) {
  std::string text;
  // The first id has no separator, the last gets " and " and the others ", "; an empty list gives
  // an empty text.
  for (size_t i = 0; i < ids.size(); ++i)
    text += (i == 0 ? "" : i + 1 == ids.size() ? " and " : ", ") + std::to_string(ids[i]);
  return text;
}

// "entry 1 is", "entries 1 and 4 are".
std::string EntriesAre(const std::vector<long long>& ids) {
  return (ids.size() == 1 ? "entry " : "entries ") + IdList(ids) +
         (ids.size() == 1 ? " is" : " are");
}

std::string NewConnectionName() {
  // Static and atomic, so every store in the process gets its own connection name and no store
  // closes or removes another's connection.
  static std::atomic<int> count{0};
  return "batlink-history-" + std::to_string(++count);
}

}  // namespace

std::string HistoryNotWholeText(const std::vector<long long>& ids) {
  std::string text = EntriesAre(ids) + " not whole and left out";
  // EntriesAre starts in lower case for use inside a sentence; here the text is a sentence of its
  // own.
  text[0] = 'E';
  return text;
}

std::string HistoryCopyText(const THistoryConnection& from, const THistoryConnection& to,
                            long long copied) {
  return "Copied " + std::to_string(copied) + (copied == 1 ? " entry" : " entries") + " from " +
         from.Describe() + " to " + to.Describe() + "; every other one was there already.";
}

THistoryStore::THistoryStore(THistoryConnection connection, TReport report)
    : connection_(std::move(connection)), report_(std::move(report)), name_(NewConnectionName()) {}

THistoryStore::~THistoryStore() {
  // Closing removes the named Qt connection, so it does not outlive the store.
  Close();
}

void THistoryStore::SetConnection(THistoryConnection connection) {
  Close();
  connection_ = std::move(connection);
  // A new connection clears an earlier refusal, so the next Open tries it.
  refusal_.reset();
}

std::optional<TMessage> THistoryStore::SetLocation(const std::string& location) {
  auto connection = HistoryConnectionFor(location);
  if (auto* refused = std::get_if<TMessage>(&connection)) {
    // The old connection is closed and the refusal kept, and Open returns it until another
    // location or connection is set.
    Close();
    refusal_ = *refused;
    return refusal_;
  }
  SetConnection(std::get<THistoryConnection>(std::move(connection)));
  return std::nullopt;
}

void THistoryStore::Close() {
  // The handle is scoped so it is gone before removeDatabase, which Qt needs in order to remove a
  // connection that is no longer in use.
  if (!QSqlDatabase::contains(QString::fromStdString(name_))) return;
  {
    QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_), false);
    db.close();
  }
  QSqlDatabase::removeDatabase(QString::fromStdString(name_));
  open_ = false;
}

TMessage THistoryStore::Failure(const std::string& what, const std::string& why) const {
  return {kHistoryTitle,
          what + " the history " + connection_.Describe() + (why.empty() ? "." : ": " + why)};
}

std::optional<TMessage> THistoryStore::Open() {
  // Once open, each later Open returns at once; a refused location stops before any folder or
  // driver is touched.
  if (open_) return std::nullopt;
  if (refusal_) return refusal_;
  const QString name = QString::fromStdString(name_);
  if (connection_.IsFile()) {
    const QFileInfo file(QString::fromStdString(connection_.database));
    if (!QDir().mkpath(file.absolutePath()))
      return Failure("Could not open", "its folder cannot be made");
    // A pipe or a device would keep the program waiting or take the pages.
    std::error_code error;
    const auto status = std::filesystem::status(connection_.database, error);
    // A missing file passes, as the driver creates it; only an existing path that is not a regular
    // file is refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
      return Failure("Refused", "it is not a regular file");
  }
  if (!QSqlDatabase::isDriverAvailable(QString::fromStdString(connection_.driver)))
    return Failure("Could not open",
                   "the database driver " + connection_.driver + " is not installed");
  // A file that was not closed cleanly gets its pages checked before use; one
  // closed cleanly, or open in another program, is used without reading it all.
  const bool quickCheck = connection_.IsFile() && WasLeftOpen(connection_.database);
  TSchemaCheck check;
  std::string openFailure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromStdString(connection_.driver), name);
    db.setDatabaseName(QString::fromStdString(connection_.database));
    if (connection_.IsFile()) {
      // Another program storing at the same moment is waited for.
      db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    } else {
      db.setHostName(QString::fromStdString(connection_.host));
      // Port 0 leaves the driver's own port.
      if (connection_.port != 0) db.setPort(connection_.port);
      db.setUserName(QString::fromStdString(connection_.user));
      db.setPassword(QString::fromStdString(connection_.password));
    }
    if (db.open())
      check = PrepareSchema(db, quickCheck);
    else
      openFailure = ErrorText(db.lastError());
  }
  // Only a successful open with a ready schema marks the store open; every other outcome closes
  // and removes the connection first.
  if (openFailure.empty() && check.state == TSchemaCheck::ready) {
    open_ = true;
    return std::nullopt;
  }
  Close();
  if (!openFailure.empty()) return Failure("Could not open", openFailure);
  switch (check.state) {
    case TSchemaCheck::newer:
      // A newer schema is left as it is, and its version is told beside the one this program
      // knows.
      return TMessage{kHistoryTitle, "The history " + connection_.Describe() +
                                         " was made by a newer version of this program (schema " +
                                         std::to_string(check.version) +
                                         "; this version knows schema " +
                                         std::to_string(kHistorySchemaVersion) +
                                         "). It is left as it is and nothing is kept in it."};
    case TSchemaCheck::damaged:
      // Only a damaged SQLite file is set aside; a damaged shared database is refused and stays on
      // its server.
      if (connection_.IsFile()) return SetAside(check.why);
      return Failure("Refused", "the database is no history (" + check.why + ")");
    default: return Failure("Could not open", check.why);
  }
}

std::optional<TMessage> THistoryStore::SetAside(const std::string& why) {
  namespace fs = std::filesystem;
  const fs::path file = connection_.database;
  // Only a history can be damaged: any other file was never one and stays as it is.
  if (!HasSqliteHeader(file.string()))
    return TMessage{kHistoryTitle, "The file " + file.string() +
                                       " is no history (it is no SQLite database). It is left "
                                       "as it is and nothing is kept in it."};
  // The aside name carries a UTC stamp to the second; when that name is taken, -2, -3 and so on
  // are tried, so no earlier aside file is overwritten.
  const std::string stamp =
      QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss").toStdString();
  fs::path aside = file;
  aside += ".damaged-" + stamp;
  for (int n = 2; fs::exists(aside); ++n) {
    aside = file;
    aside += ".damaged-" + stamp + "-" + std::to_string(n);
  }
  std::error_code error;
  fs::rename(file, aside, error);
  // When the rename fails, the file stays where it is and the error is told together with the
  // damage.
  if (error) return Failure("Could not set aside the damaged", why + "; " + error.message());
  // A journal or log left beside the damaged file belongs to it, not to the fresh history.
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    fs::path journal = file, journalAside = aside;
    journal += companion;
    journalAside += companion;
    if (fs::exists(journal)) fs::rename(journal, journalAside, error);
  }
  if (report_)
    report_({kHistoryTitle, "The history file " + file.string() + " was damaged (" + why +
                                "). It was set aside as " + aside.string() +
                                " and a new history started."});
  // After the rename, no file is at the path, so this Open creates a fresh history; open_ is
  // already false because the connection was closed before.
  return Open();
}

void THistoryStore::Keep(const THistoryEntry& entry) {
  THistoryEntry stored = entry;
  // Only a copy is stored, so the caller's entry gets no id; a failure goes to report_ when one is
  // set and is dropped otherwise.
  if (const auto failure = Add(stored); failure && report_) report_(*failure);
}

std::optional<TMessage> THistoryStore::Add(THistoryEntry& entry) {
  std::vector<THistoryEntry> one = {entry};
  long long added = 0;
  auto failure = AddAll(one, added);
  // The caller's entry takes back its time and id only when storing succeeded.
  if (!failure) entry = one[0];
  return failure;
}

std::optional<TMessage> THistoryStore::AddAll(std::vector<THistoryEntry>& entries,
                                              long long& added) {
  added = 0;
  if (auto failure = Open()) return failure;
  // Every entry without a time gets this one UTC time, so a batch shares it.
  const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  for (THistoryEntry& entry : entries)
    if (entry.time.empty()) entry.time = now;
  QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_));
  // All entries of one call go in one transaction: any failure rolls them all back and resets
  // added to 0, so added counts only committed entries.
  if (!db.transaction()) return Failure("Could not store the set in", ErrorText(db.lastError()));
  if (auto failure = Insert(entries, added)) {
    db.rollback();
    added = 0;
    return failure;
  }
  if (!db.commit()) {
    const std::string why = ErrorText(db.lastError());
    db.rollback();
    added = 0;
    return Failure("Could not store the set in", why);
  }
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::Insert(std::vector<THistoryEntry>& entries,
                                              long long& added) {
  QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_));
  // Prepared once for all the entries.
  QSqlQuery insert(db), kept(db);
  if (!insert.prepare(
          "INSERT INTO history_entries (stored_at, serial, charger_type, version_hundredths, "
          "revision_major, revision_minor, action, user_number, page, identity) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (identity) DO NOTHING RETURNING id") ||
      !kept.prepare("SELECT id FROM history_entries WHERE identity = ?"))
    return Failure("Could not store the set in", ErrorText(insert.lastError()));
  for (THistoryEntry& entry : entries) {
    const QString identity = HistoryIdentity(entry);
    // The values follow the order of the INSERT's column list.
    for (const QVariant& value :
         {QVariant(QString::fromStdString(entry.time)), QVariant(entry.serial),
          QVariant(entry.chargerType), QVariant(int{entry.versionHundredths}),
          QVariant(int{entry.revisionMajor}), QVariant(int{entry.revisionMinor}),
          QVariant(QString::fromStdString(std::string(HistoryActionName(entry.action)))),
          QVariant(QString::fromStdString(entry.userNumber)), QVariant(HistoryPageText(entry.page)),
          QVariant(identity)})
      insert.addBindValue(value);
    if (!insert.exec()) return Failure("Could not store the set in", ErrorText(insert.lastError()));
    // RETURNING gives a row only when the entry was new; when the identity was already there, no
    // row comes back and the entry is looked up by identity instead.
    if (insert.next()) {
      entry.id = insert.value(0).toLongLong();
      ++added;
      // finish releases the result, so the prepared query can run again for the next entry.
      insert.finish();
      continue;
    }
    // The entry is there already.
    insert.finish();
    kept.addBindValue(identity);
    if (!kept.exec() || !kept.next())
      return Failure("Could not store the set in", ErrorText(kept.lastError()));
    // The id of the entry already there is given back, so after this call every entry holds its id
    // in this history, new or not.
    entry.id = kept.value(0).toLongLong();
    kept.finish();
  }
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::List(std::vector<THistoryEntry>& entries,
                                            std::optional<unsigned> serial) {
  THistoryListing listing;
  THistoryQuery query;
  query.serial = serial;
  auto failure = List(listing, query);
  // Here any row that is not whole makes the whole call fail and gives back no entries, while the
  // listing form lists such rows apart.
  if (!failure && !listing.notWhole.empty())
    failure = Failure("Could not read", EntriesAre(listing.notWhole) + " not whole");
  entries = failure ? std::vector<THistoryEntry>{} : std::move(listing.entries);
  return failure;
}

std::optional<TMessage> THistoryStore::List(THistoryListing& listing, const THistoryQuery& query) {
  listing = {};
  if (auto failure = Open()) return failure;
  QStringList conditions;
  if (query.serial) conditions << "serial = ?";
  if (!query.since.empty()) conditions << "stored_at >= ?";
  // As a row value, so that the next page is a range of the index, however deep.
  if (query.olderThan) conditions << "(stored_at, id) < (?, ?)";
  QString statement = QString("SELECT %1 FROM history_entries").arg(kColumns);
  if (!conditions.isEmpty()) statement += " WHERE " + conditions.join(" AND ");
  statement += " ORDER BY stored_at DESC, id DESC";
  // A negative limit becomes LIMIT 0, an empty page.
  if (query.limit) statement += " LIMIT " + QString::number(std::max(*query.limit, 0LL));
  QSqlQuery rows(QSqlDatabase::database(QString::fromStdString(name_)));
  rows.setForwardOnly(true);
  rows.prepare(statement);
  // Values are bound in the order the conditions were added: serial, since, then the cursor's time
  // and id.
  if (query.serial) rows.addBindValue(*query.serial);
  if (!query.since.empty()) rows.addBindValue(QString::fromStdString(query.since));
  if (query.olderThan) {
    rows.addBindValue(QString::fromStdString(query.olderThan->first));
    rows.addBindValue(query.olderThan->second);
  }
  if (!rows.exec()) return Failure("Could not read", ErrorText(rows.lastError()));
  while (rows.next()) {
    ++listing.rows;
    // last is the cursor of the final row read, whether whole or not, so passing it as olderThan
    // starts the next page after it; rows counts every row read.
    listing.last = std::pair{rows.value(1).toString().toStdString(), rows.value(0).toLongLong()};
    THistoryEntry entry;
    if (ReadEntry(rows, entry))
      listing.entries.push_back(std::move(entry));
    else
      listing.notWhole.push_back(rows.value(0).toLongLong());
  }
  if (rows.lastError().isValid()) return Failure("Could not read", ErrorText(rows.lastError()));
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::Check(THistoryCheck& check) {
  check = {};
  if (auto failure = Open()) return failure;
  if (connection_.IsFile()) {
    TSchemaCheck pages;
    {
      // Scoped, so that the Close in the damage path can remove the connection.
      QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_));
      pages = CheckFile(db);
    }
    // The damage is told even when setting it aside succeeds and a fresh history is open.
    if (pages.state == TSchemaCheck::damaged) {
      Close();
      const std::string why = pages.why;
      if (auto failure = SetAside(why)) return failure;
      return TMessage{kHistoryTitle, "Found damage in the history " + connection_.Describe() +
                                         ": " + why + "; it was set aside."};
    }
    // A check that fails without finding damage leaves the file as it is.
    if (pages.state != TSchemaCheck::ready) return Failure("Could not check", pages.why);
  }
  QSqlQuery rows(QSqlDatabase::database(QString::fromStdString(name_)));
  rows.setForwardOnly(true);
  if (!rows.exec(QString("SELECT %1 FROM history_entries ORDER BY id").arg(kColumns)))
    return Failure("Could not check", ErrorText(rows.lastError()));
  while (rows.next()) {
    THistoryEntry entry;
    if (ReadEntry(rows, entry))
      ++check.entries;
    else
      check.notWhole.push_back(rows.value(0).toLongLong());
  }
  if (rows.lastError().isValid()) return Failure("Could not check", ErrorText(rows.lastError()));
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::CopyTo(THistoryStore& to, long long& copied,
                                              std::vector<long long>& notWhole) {
  copied = 0;
  notWhole.clear();
  if (auto failure = Open()) return failure;
  // Both stores open before anything is read, so a target that will not open stops the copy before
  // it starts.
  if (auto failure = to.Open()) return failure;
  QSqlDatabase source = QSqlDatabase::database(QString::fromStdString(name_));
  // In batches, each one transaction of the target: quick, and a copy stopped
  // midway is taken up again by the next without doubling anything.
  constexpr int kBatch = 2000;
  // after is the highest id read so far, starting at 0; each batch asks only for ids above it, and
  // a row that is not whole still moves it forward.
  for (long long after = 0;;) {
    QSqlQuery rows(source);
    rows.setForwardOnly(true);
    rows.prepare(QString("SELECT %1 FROM history_entries WHERE id > ? ORDER BY id LIMIT %2")
                     .arg(kColumns)
                     .arg(kBatch));
    rows.addBindValue(after);
    if (!rows.exec()) return Failure("Could not read", ErrorText(rows.lastError()));
    std::vector<THistoryEntry> batch;
    int seen = 0;
    for (; rows.next(); ++seen) {
      after = rows.value(0).toLongLong();
      THistoryEntry entry;
      if (ReadEntry(rows, entry))
        batch.push_back(std::move(entry));
      else
        notWhole.push_back(after);
    }
    if (rows.lastError().isValid()) return Failure("Could not read", ErrorText(rows.lastError()));
    rows.finish();
    // Only a batch with no rows at all ends the loop; a batch of rows that are all not whole adds
    // nothing, and the copy goes on.
    if (seen == 0) break;
    long long added = 0;
    // Each batch commits alone: on a failure, the earlier batches stay in the target and copied
    // still counts them.
    if (auto failure = to.AddAll(batch, added)) return failure;
    copied += added;
  }
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::Get(long long id, THistoryEntry& entry) {
  if (auto failure = Open()) return failure;
  QSqlQuery query(QSqlDatabase::database(QString::fromStdString(name_)));
  query.prepare(QString("SELECT %1 FROM history_entries WHERE id = ?").arg(kColumns));
  query.addBindValue(id);
  if (!query.exec()) return Failure("Could not read", ErrorText(query.lastError()));
  // A missing id gets a message of its own rather than a read failure.
  if (!query.next())
    return TMessage{kHistoryTitle, "The history " + connection_.Describe() + " has no entry " +
                                       std::to_string(id) + "."};
  if (!ReadEntry(query, entry))
    return Failure("Could not read", "entry " + std::to_string(id) + " is not whole");
  return std::nullopt;
}
