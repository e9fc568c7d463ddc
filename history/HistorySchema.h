#pragma once

#include <string>

class QSqlDatabase;

// The version of the tables this program writes and reads.
inline constexpr int kHistorySchemaVersion = 1;

struct TSchemaCheck {
  enum { ready, newer, damaged, failed } state = ready;
  int version = kHistorySchemaVersion;  // of a newer schema
  std::string why;                      // what is damaged, or what failed
};

// Checks an open database: a sound file (SQLite), our tables and a version
// this program knows. An empty database gets the tables, in one transaction.
TSchemaCheck PrepareSchema(QSqlDatabase& db);
