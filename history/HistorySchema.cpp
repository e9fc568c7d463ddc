#include "history/HistorySchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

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

std::string ErrorText(const QSqlError& error) {
  return error.text().trimmed().toStdString();
}

// Whether SQLite's answer says the file itself is damaged: no database, or a
// corrupt one. A busy or unreadable file is no damage and is never set aside.
bool IsDamage(const QSqlError& error) {
  bool number = false;
  const int code = error.nativeErrorCode().toInt(&number) & 0xFF;
  constexpr int kCorrupt = 11, kNotADatabase = 26;
  return number && (code == kCorrupt || code == kNotADatabase);
}

// SQLite's own check of every page of the file; any other answer than "ok" is damage.
TSchemaCheck CheckIntegrity(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (!query.exec("PRAGMA integrity_check"))
    return {IsDamage(query.lastError()) ? TSchemaCheck::damaged : TSchemaCheck::failed, 0,
            ErrorText(query.lastError())};
  if (!query.next()) return {TSchemaCheck::failed, 0, "no answer to the integrity check"};
  const QString answer = query.value(0).toString();
  if (answer == "ok") return {};
  return {TSchemaCheck::damaged, 0, "integrity check: " + answer.toStdString()};
}

TSchemaCheck Create(QSqlDatabase& db) {
  // Only the key's type differs between the drivers.
  const QString key = db.driverName() == "QPSQL" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  const QStringList statements = {
      QString("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(kVersionTable),
      QString("INSERT INTO %1 (version) VALUES (%2)").arg(kVersionTable).arg(kHistorySchemaVersion),
      QString("CREATE TABLE %1 (id %2, stored_at TEXT NOT NULL, serial INTEGER NOT NULL, "
              "charger_type INTEGER NOT NULL, version_hundredths INTEGER NOT NULL, "
              "revision_major INTEGER NOT NULL, revision_minor INTEGER NOT NULL, "
              "action TEXT NOT NULL, user_number TEXT NOT NULL, page TEXT NOT NULL)")
          .arg(kEntryTable, key),
      QString("CREATE INDEX history_entries_serial ON %1 (serial)").arg(kEntryTable)};
  if (!db.transaction()) return {TSchemaCheck::failed, 0, ErrorText(db.lastError())};
  for (const QString& statement : statements) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
      const std::string why = ErrorText(query.lastError());
      db.rollback();
      return {TSchemaCheck::failed, 0, why};
    }
  }
  if (!db.commit()) return {TSchemaCheck::failed, 0, ErrorText(db.lastError())};
  return {};
}

}  // namespace

TSchemaCheck PrepareSchema(QSqlDatabase& db) {
  const bool file = db.driverName() == "QSQLITE";
  if (file) {
    if (const TSchemaCheck integrity = CheckIntegrity(db); integrity.state != TSchemaCheck::ready)
      return integrity;
  }
  const QStringList tables = db.tables();
  if (tables.isEmpty() && file) return Create(db);
  if (!tables.contains(kVersionTable) && !tables.contains(kEntryTable)) {
    // A shared database may hold other tables of its own.
    if (!file) return Create(db);
    return {TSchemaCheck::damaged, 0, "it holds other tables than a history's"};
  }
  QSqlQuery query(db);
  if (!tables.contains(kVersionTable) ||
      !query.exec(QString("SELECT version FROM %1").arg(kVersionTable)) || !query.next())
    return {TSchemaCheck::damaged, 0, "its schema version is missing"};
  bool number = false;
  const int version = query.value(0).toInt(&number);
  if (number && version > kHistorySchemaVersion) return {TSchemaCheck::newer, version, ""};
  if (!number || version < 1) return {TSchemaCheck::damaged, 0, "its schema version is unreadable"};
  const QSqlRecord columns = db.record(kEntryTable);
  for (const QString& column : kEntryColumns)
    if (!columns.contains(column))
      return {TSchemaCheck::damaged, 0, "its table of entries is not a history's"};
  return {};
}
