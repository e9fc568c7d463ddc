#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "history/HistoryStore.h"
#include "support/PostgresCluster.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

// An entry whose page tells its number apart from every other's.
inline THistoryEntry NumberedEntry(int n, unsigned serial = 0x1234,
                                   THistoryAction action = THistoryAction::read) {
  THistoryEntry entry;
  entry.action = action;
  entry.serial = serial;
  entry.chargerType = 1;
  entry.userNumber = "1234";
  for (size_t i = 0; i < entry.page.size(); ++i)
    entry.page[i] = static_cast<std::uint8_t>(i * 7 + static_cast<size_t>(n));
  entry.page[253] = 1;
  entry.page[254] = static_cast<std::uint8_t>(serial >> 8);
  entry.page[255] = static_cast<std::uint8_t>(serial);
  entry.versionHundredths = 205;
  entry.revisionMajor = 6;
  entry.revisionMinor = static_cast<std::uint8_t>(n);
  return entry;
}

// A history file in a folder of the test's own, with every message the store reports.
struct THistoryFixture {
  TTempDir dir;
  std::vector<TMessage> reported;
  std::string path = dir.File("history.sqlite");

  THistoryConnection Connection() const { return HistoryFile(path); }
  THistoryStore::TReport Report() {
    return [this](const TMessage& message) { reported.push_back(message); };
  }
};

// Runs `statement` on the SQLite file `path` behind the store's back.
inline bool RunSql(const std::string& path, const std::string& statement) {
  bool done = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-raw");
    db.setDatabaseName(QString::fromStdString(path));
    QSqlQuery q(db);
    done = db.open() && q.exec(QString::fromStdString(statement));
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("test-raw");
  return done;
}

// The first value `query` gives on the SQLite file `path`, as text.
inline std::string SqlValue(const std::string& path, const std::string& query) {
  std::string value;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-raw");
    db.setDatabaseName(QString::fromStdString(path));
    QSqlQuery q(db);
    if (db.open() && q.exec(QString::fromStdString(query)) && q.next())
      value = q.value(0).toString().toStdString();
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("test-raw");
  return value;
}

// Runs `statement` on the database of `connection` behind the store's back;
// the first value of its answer as text in `value`.
inline bool RunSqlOn(const THistoryConnection& connection, const std::string& statement,
                     std::string* value = nullptr) {
  bool done = false;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QString::fromStdString(connection.driver), "test-on");
    db.setDatabaseName(QString::fromStdString(connection.database));
    db.setHostName(QString::fromStdString(connection.host));
    if (connection.port != 0) db.setPort(connection.port);
    db.setUserName(QString::fromStdString(connection.user));
    QSqlQuery q(db);
    done = db.open() && q.exec(QString::fromStdString(statement));
    if (!done) ADD_FAILURE() << statement << ": " << q.lastError().text().toStdString();
    if (done && value && q.next()) *value = q.value(0).toString().toStdString();
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("test-on");
  return done;
}

// Where a history is kept in a test: a file, or a database of the test cluster.
enum class THistoryKind { file, database };

inline void PrintTo(THistoryKind kind, std::ostream* out) {
  *out << (kind == THistoryKind::file ? "SQLite" : "PostgreSQL");
}

inline std::string KindName(const ::testing::TestParamInfo<THistoryKind>& info) {
  return info.param == THistoryKind::file ? "SQLite" : "PostgreSQL";
}

// A history of the test's own, on each kind of database in turn.
class HistoryOn : public ::testing::TestWithParam<THistoryKind> {
 protected:
  void SetUp() override {
    location = NewLocation(GetParam(), "history.sqlite");
    // Never the default file in its place.
    if (location.empty()) FAIL() << "no history to test";
  }

  // Another history of the kind `kind`, empty.
  std::string NewLocation(THistoryKind kind, const std::string& fileName) {
    if (kind == THistoryKind::file) return dir.File(fileName);
    databases.push_back(std::make_unique<TPostgresDatabase>());
    return databases.back()->Address();
  }
  THistoryConnection Connection() const { return ConnectionOf(location); }
  static THistoryConnection ConnectionOf(const std::string& where) {
    return std::get<THistoryConnection>(HistoryConnectionFor(where));
  }
  THistoryStore::TReport Report() {
    return [this](const TMessage& message) { reported.push_back(message); };
  }
  bool Sql(const std::string& statement) { return RunSqlOn(Connection(), statement); }
  std::string Value(const std::string& query) {
    std::string value;
    RunSqlOn(Connection(), query, &value);
    return value;
  }

  TTempDir dir;
  std::vector<std::unique_ptr<TPostgresDatabase>> databases;
  std::string location;
  std::vector<TMessage> reported;
};

#define HISTORY_ON_EVERY_KIND(Suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(THistoryKind::file, THistoryKind::database), \
                           KindName)
