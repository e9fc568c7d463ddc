#pragma once

#include <string>

class QSqlDatabase;

// The version of the tables this program writes and reads. Version 1 had no
// identity of entries; it is upgraded in place on first use.
inline constexpr int kHistorySchemaVersion = 2;

struct TSchemaCheck {
  enum { ready, newer, damaged, failed } state = ready;
  int version = kHistorySchemaVersion;  // of a newer schema
  std::string why;                      // what is damaged, or what failed
};

// Checks an open database: our tables and a version this program knows; a
// file (SQLite) is put in WAL mode, and `quickCheck` checks its pages first
// (for a file that was not closed cleanly). An empty database gets the tables,
// an older schema is upgraded, each in one transaction that other programs
// opening at the same moment wait for.
TSchemaCheck PrepareSchema(QSqlDatabase& db, bool quickCheck);

// SQLite's check of every page of the file (a database server checks its own).
TSchemaCheck CheckFile(QSqlDatabase& db);
