#include "history/HistorySchema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "history/HistoryIdentity.h"

namespace {

constexpr char kVersionTable[] = "history_schema";
constexpr char kEntryTable[] = "history_entries";
const QStringList kEntryColumns = {"id",
                                   "stored_at",
                                   "serial",
                                   "charger_type",
                                   "version_hundredths",
                                   "revision_major",
                                   "revision_minor",
                                   "action",
                                   "user_number",
                                   "page"};
// The indexes every query of the history is answered from: newest first, of
// one charger or of all, and the identity that keeps a copy from doubling.
const QStringList kIndexes = {
    "CREATE UNIQUE INDEX IF NOT EXISTS history_entries_identity ON history_entries (identity)",
    "CREATE INDEX IF NOT EXISTS history_entries_time ON history_entries (stored_at, id)",
    "CREATE INDEX IF NOT EXISTS history_entries_serial_time ON history_entries "
    "(serial, stored_at, id)"};

std::string ErrorText(const QSqlError& error) {
  return error.text().trimmed().toStdString();
}

// Whether SQLite's error code `native` says the file itself is damaged: no
// database, or a corrupt one. A busy or unreadable file is no damage.
bool IsDamageCode(const QString& native) {
  bool number = false;
  const int code = native.toInt(&number) & 0xFF;
  constexpr int kCorrupt = 11, kNotADatabase = 26;
  return number && (code == kCorrupt || code == kNotADatabase);
}

bool IsBusyCode(const QString& native) {
  bool number = false;
  const int code = native.toInt(&number) & 0xFF;
  constexpr int kBusy = 5;
  return number && code == kBusy;
}

bool IsFile(const QSqlDatabase& db) {
  return db.driverName() == "QSQLITE";
}

TSchemaCheck Failed(const QSqlError& error) {
  return {IsDamageCode(error.nativeErrorCode()) ? TSchemaCheck::damaged : TSchemaCheck::failed, 0,
          ErrorText(error)};
}

// One of SQLite's checks of the file's pages; any other answer than "ok" is damage.
TSchemaCheck CheckPages(QSqlDatabase& db, const char* pragma) {
  QSqlQuery query(db);
  if (!query.exec(pragma)) return Failed(query.lastError());
  if (!query.next()) return {TSchemaCheck::failed, 0, "no answer to the integrity check"};
  const QString answer = query.value(0).toString();
  if (answer == "ok") return {};
  return {TSchemaCheck::damaged, 0, "integrity check: " + answer.toStdString()};
}

bool Run(QSqlDatabase& db, const QString& statement, std::string& why) {
  QSqlQuery query(db);
  if (query.exec(statement)) return true;
  why = ErrorText(query.lastError());
  return false;
}

// What the database holds: nothing yet, a history of some version, or no history.
struct TFound {
  enum { empty, history, other } what = empty;
  int version = 0;
  TSchemaCheck problem;  // not ready: what keeps it from being used
};

TFound Inspect(QSqlDatabase& db) {
  const QStringList tables = db.tables();
  if (db.lastError().isValid()) return {TFound::other, 0, Failed(db.lastError())};
  if (!tables.contains(kVersionTable) && !tables.contains(kEntryTable)) {
    // A shared database may hold other tables of its own.
    if (tables.isEmpty() || !IsFile(db)) return {};
    return {TFound::other, 0, {TSchemaCheck::damaged, 0, "it holds other tables than a history's"}};
  }
  const TSchemaCheck missing{TSchemaCheck::damaged, 0, "its schema version is missing"};
  QSqlQuery query(db);
  if (!tables.contains(kVersionTable)) return {TFound::other, 0, missing};
  if (!query.exec(QString("SELECT version FROM %1").arg(kVersionTable)))
    return {TFound::other, 0, Failed(query.lastError())};
  if (!query.next()) return {TFound::other, 0, missing};
  bool number = false;
  const int version = query.value(0).toInt(&number);
  if (number && version > kHistorySchemaVersion)
    return {TFound::other, version, {TSchemaCheck::newer, version, ""}};
  if (!number || version < 1)
    return {TFound::other, 0, {TSchemaCheck::damaged, 0, "its schema version is unreadable"}};
  const QSqlRecord columns = db.record(kEntryTable);
  QStringList wanted = kEntryColumns;
  if (version >= 2) wanted << "identity";
  for (const QString& column : wanted)
    if (!columns.contains(column))
      return {
          TFound::other, 0, {TSchemaCheck::damaged, 0, "its table of entries is not a history's"}};
  return {TFound::history, version, {}};
}

bool Create(QSqlDatabase& db, std::string& why) {
  // Only the key's type differs between the drivers.
  const QString key = IsFile(db) ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
  const QStringList statements = {
      QString("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(kVersionTable),
      QString("INSERT INTO %1 (version) VALUES (%2)").arg(kVersionTable).arg(kHistorySchemaVersion),
      QString("CREATE TABLE %1 (id %2, stored_at TEXT NOT NULL, serial INTEGER NOT NULL, "
              "charger_type INTEGER NOT NULL, version_hundredths INTEGER NOT NULL, "
              "revision_major INTEGER NOT NULL, revision_minor INTEGER NOT NULL, "
              "action TEXT NOT NULL, user_number TEXT NOT NULL, page TEXT NOT NULL, "
              "identity TEXT NOT NULL DEFAULT '')")
          .arg(kEntryTable, key)};
  for (const QString& statement : statements + kIndexes)
    if (!Run(db, statement, why)) return false;
  return true;
}

// Version 1 to 2: every entry gets its identity. Entries of a version-1
// history alike in all four parts were kept twice; each keeps its own.
bool Upgrade(QSqlDatabase& db, std::string& why) {
  if (!Run(db, "ALTER TABLE history_entries ADD COLUMN identity TEXT NOT NULL DEFAULT ''", why))
    return false;
  // Every identity first: a database server answers one query at a time.
  std::vector<std::pair<qlonglong, QString>> identities;
  {
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec("SELECT id, stored_at, serial, action, page FROM history_entries ORDER BY id")) {
      why = ErrorText(rows.lastError());
      return false;
    }
    QSet<QString> seen;
    while (rows.next()) {
      const qlonglong id = rows.value(0).toLongLong();
      QString identity = HistoryIdentity(rows.value(1).toString(), rows.value(2).toUInt(),
                                         rows.value(3).toString(), rows.value(4).toString());
      if (seen.contains(identity)) identity += "-" + QString::number(id);
      seen.insert(identity);
      identities.emplace_back(id, identity);
    }
    if (rows.lastError().isValid()) {
      why = ErrorText(rows.lastError());
      return false;
    }
  }
  QSqlQuery update(db);
  update.prepare("UPDATE history_entries SET identity = ? WHERE id = ?");
  for (const auto& [id, identity] : identities) {
    update.addBindValue(identity);
    update.addBindValue(id);
    if (!update.exec()) {
      why = ErrorText(update.lastError());
      return false;
    }
  }
  // The index of serial numbers alone gives way to the one with the time.
  for (const QString& statement :
       kIndexes + QStringList{"DROP INDEX IF EXISTS history_entries_serial"})
    if (!Run(db, statement, why)) return false;
  return Run(
      db, QString("UPDATE %1 SET version = %2").arg(kVersionTable).arg(kHistorySchemaVersion), why);
}

// Readers never wait for a writer, and a writer's commit is one append. The
// switch takes the file alone, and SQLite refuses it at once, without waiting,
// while another program holds the file to prepare it too: it is tried again
// for as long as any other store waits for the file.
QSqlError SwitchToWal(QSqlDatabase& db) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  for (;;) {
    QSqlQuery wal(db);
    if (wal.exec("PRAGMA journal_mode=WAL")) return {};
    const QSqlError error = wal.lastError();
    if (!IsBusyCode(error.nativeErrorCode()) || std::chrono::steady_clock::now() > deadline)
      return error;
    std::this_thread::sleep_for(10ms);
  }
}

// A transaction that every other program preparing the same database waits for.
bool BeginAlone(QSqlDatabase& db, std::string& why) {
  if (IsFile(db)) return Run(db, "BEGIN IMMEDIATE", why);
  if (!db.transaction()) {
    why = ErrorText(db.lastError());
    return false;
  }
  // Any number the history alone takes: the first letters of its name.
  return Run(db, "SELECT pg_advisory_xact_lock(7072697)", why);
}

bool End(QSqlDatabase& db, bool commit) {
  if (IsFile(db)) {
    std::string ignored;
    return Run(db, commit ? "COMMIT" : "ROLLBACK", ignored);
  }
  return commit ? db.commit() : db.rollback();
}

}  // namespace

TSchemaCheck CheckFile(QSqlDatabase& db) {
  return CheckPages(db, "PRAGMA integrity_check");
}

TSchemaCheck PrepareSchema(QSqlDatabase& db, bool quickCheck) {
  if (IsFile(db)) {
    if (quickCheck)
      if (TSchemaCheck pages = CheckPages(db, "PRAGMA quick_check");
          pages.state != TSchemaCheck::ready)
        return pages;
  }
  TFound found = Inspect(db);
  if (found.what == TFound::other) return found.problem;
  if (IsFile(db))
    if (const QSqlError error = SwitchToWal(db); error.isValid()) return Failed(error);
  if (found.what == TFound::history && found.version == kHistorySchemaVersion) return {};
  std::string why;
  if (!BeginAlone(db, why)) return {TSchemaCheck::failed, 0, why};
  // Another program may have prepared it meanwhile.
  found = Inspect(db);
  bool done = found.what != TFound::other;
  if (found.what == TFound::empty)
    done = Create(db, why);
  else if (found.what == TFound::history && found.version < kHistorySchemaVersion)
    done = Upgrade(db, why);
  if (!done) {
    End(db, false);
    return found.what == TFound::other ? found.problem : TSchemaCheck{TSchemaCheck::failed, 0, why};
  }
  if (!End(db, true)) return {TSchemaCheck::failed, 0, ErrorText(db.lastError())};
  return {};
}
