#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <string>
#include <vector>

#include "history/HistoryStore.h"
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
