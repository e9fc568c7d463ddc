#include "history/HistoryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <filesystem>

#include "history/HistorySchema.h"

namespace {

constexpr char kColumns[] =
    "id, stored_at, serial, charger_type, version_hundredths, revision_major, revision_minor, "
    "action, user_number, page";

std::string ErrorText(const QSqlError& error) {
  return error.text().trimmed().toStdString();
}

QString PageText(const std::array<std::uint8_t, 256>& page) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(page.data()), static_cast<int>(page.size()))
          .toHex());
}

bool ReadPage(const QString& text, std::array<std::uint8_t, 256>& page) {
  const QByteArray hex = text.toLatin1();
  if (hex.size() != 512) return false;
  const QByteArray bytes = QByteArray::fromHex(hex);
  if (bytes.size() != 256 || bytes.toHex() != hex.toLower()) return false;
  std::copy(bytes.begin(), bytes.end(), page.begin());
  return true;
}

// The entry of the query's current row, or false when the row is not whole.
bool ReadEntry(const QSqlQuery& query, THistoryEntry& entry) {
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

std::string NewConnectionName() {
  static std::atomic<int> count{0};
  return "batlink-history-" + std::to_string(++count);
}

}  // namespace

THistoryStore::THistoryStore(THistoryConnection connection, TReport report)
    : connection_(std::move(connection)), report_(std::move(report)), name_(NewConnectionName()) {}

THistoryStore::~THistoryStore() {
  Close();
}

void THistoryStore::SetConnection(THistoryConnection connection) {
  Close();
  connection_ = std::move(connection);
  refusal_.reset();
}

std::optional<TMessage> THistoryStore::SetLocation(const std::string& location) {
  auto connection = HistoryConnectionFor(location);
  if (auto* refused = std::get_if<TMessage>(&connection)) {
    Close();
    refusal_ = *refused;
    return refusal_;
  }
  SetConnection(std::get<THistoryConnection>(std::move(connection)));
  return std::nullopt;
}

void THistoryStore::Close() {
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
  if (open_) return std::nullopt;
  if (refusal_) return refusal_;
  const QString name = QString::fromStdString(name_);
  if (connection_.IsFile()) {
    const QFileInfo file(QString::fromStdString(connection_.database));
    if (!QDir().mkpath(file.absolutePath()))
      return Failure("Could not open", "its folder cannot be made");
  }
  if (!QSqlDatabase::isDriverAvailable(QString::fromStdString(connection_.driver)))
    return Failure("Could not open",
                   "the database driver " + connection_.driver + " is not installed");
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
      if (connection_.port != 0) db.setPort(connection_.port);
      db.setUserName(QString::fromStdString(connection_.user));
      db.setPassword(QString::fromStdString(connection_.password));
    }
    if (db.open())
      check = PrepareSchema(db);
    else
      openFailure = ErrorText(db.lastError());
  }
  if (openFailure.empty() && check.state == TSchemaCheck::ready) {
    open_ = true;
    return std::nullopt;
  }
  Close();
  if (!openFailure.empty()) return Failure("Could not open", openFailure);
  switch (check.state) {
    case TSchemaCheck::newer:
      return TMessage{kHistoryTitle, "The history " + connection_.Describe() +
                                         " was made by a newer version of this program (schema " +
                                         std::to_string(check.version) +
                                         "; this version knows schema " +
                                         std::to_string(kHistorySchemaVersion) +
                                         "). It is left as it is and nothing is kept in it."};
    case TSchemaCheck::damaged:
      if (connection_.IsFile()) return SetAside(check.why);
      return Failure("Refused", "the database is no history (" + check.why + ")");
    default: return Failure("Could not open", check.why);
  }
}

std::optional<TMessage> THistoryStore::SetAside(const std::string& why) {
  namespace fs = std::filesystem;
  const fs::path file = connection_.database;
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
  if (error) return Failure("Could not set aside the damaged", why + "; " + error.message());
  // A journal left beside the damaged file belongs to it, not to the fresh history.
  fs::path journal = file, journalAside = aside;
  journal += "-journal";
  journalAside += "-journal";
  if (fs::exists(journal)) fs::rename(journal, journalAside, error);
  if (report_)
    report_({kHistoryTitle, "The history file " + file.string() + " was damaged (" + why +
                                "). It was set aside as " + aside.string() +
                                " and a new history started."});
  return Open();
}

void THistoryStore::Keep(const THistoryEntry& entry) {
  THistoryEntry stored = entry;
  if (const auto failure = Add(stored); failure && report_) report_(*failure);
}

std::optional<TMessage> THistoryStore::Add(THistoryEntry& entry) {
  if (auto failure = Open()) return failure;
  if (entry.time.empty())
    entry.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_));
  if (!db.transaction()) return Failure("Could not store the set in", ErrorText(db.lastError()));
  QSqlQuery query(db);
  query.prepare(
      "INSERT INTO history_entries (stored_at, serial, charger_type, version_hundredths, "
      "revision_major, revision_minor, action, user_number, page) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
  for (const QVariant& value :
       {QVariant(QString::fromStdString(entry.time)), QVariant(entry.serial),
        QVariant(entry.chargerType), QVariant(int{entry.versionHundredths}),
        QVariant(int{entry.revisionMajor}), QVariant(int{entry.revisionMinor}),
        QVariant(QString::fromStdString(std::string(HistoryActionName(entry.action)))),
        QVariant(QString::fromStdString(entry.userNumber)), QVariant(PageText(entry.page))})
    query.addBindValue(value);
  if (!query.exec() || !query.next()) {
    const std::string why = ErrorText(query.lastError());
    query.finish();
    db.rollback();
    return Failure("Could not store the set in", why);
  }
  entry.id = query.value(0).toLongLong();
  query.finish();
  if (!db.commit()) {
    const std::string why = ErrorText(db.lastError());
    db.rollback();
    return Failure("Could not store the set in", why);
  }
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::List(std::vector<THistoryEntry>& entries,
                                            std::optional<unsigned> serial) {
  entries.clear();
  if (auto failure = Open()) return failure;
  QSqlQuery query(QSqlDatabase::database(QString::fromStdString(name_)));
  query.setForwardOnly(true);
  query.prepare(QString("SELECT %1 FROM history_entries %2 ORDER BY stored_at DESC, id DESC")
                    .arg(kColumns, serial ? "WHERE serial = ?" : ""));
  if (serial) query.addBindValue(*serial);
  if (!query.exec()) return Failure("Could not read", ErrorText(query.lastError()));
  while (query.next()) {
    THistoryEntry entry;
    if (!ReadEntry(query, entry))
      return Failure("Could not read",
                     "entry " + query.value(0).toString().toStdString() + " is not whole");
    entries.push_back(std::move(entry));
  }
  return std::nullopt;
}

std::optional<TMessage> THistoryStore::Get(long long id, THistoryEntry& entry) {
  if (auto failure = Open()) return failure;
  QSqlQuery query(QSqlDatabase::database(QString::fromStdString(name_)));
  query.prepare(QString("SELECT %1 FROM history_entries WHERE id = ?").arg(kColumns));
  query.addBindValue(id);
  if (!query.exec()) return Failure("Could not read", ErrorText(query.lastError()));
  if (!query.next())
    return TMessage{kHistoryTitle, "The history " + connection_.Describe() + " has no entry " +
                                       std::to_string(id) + "."};
  if (!ReadEntry(query, entry))
    return Failure("Could not read", "entry " + std::to_string(id) + " is not whole");
  return std::nullopt;
}
