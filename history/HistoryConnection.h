#pragma once

#include <string>
#include <variant>

#include "base/Message.h"

inline constexpr char kHistoryTitle[] = "History";
// The password of a shared history database, never kept in a setting.
inline constexpr char kHistoryPasswordVariable[] = "BATLINK_HISTORY_PASSWORD";

// Where a history is kept: only this differs between a file of one computer
// (SQLite) and a database a service centre shares (PostgreSQL).
struct THistoryConnection {
  std::string driver = "QSQLITE";  // or "QPSQL"
  std::string database;            // the file, or the database's name on the server
  std::string host;
  int port = 0;  // 0: the driver's own
  std::string user;
  std::string password;  // from the environment only

  bool IsFile() const { return driver == "QSQLITE"; }
  // The file, or "postgresql://USER@HOST:PORT/DATABASE": for messages, never with the password.
  std::string Describe() const;
};

// The connection of the history file `path`.
THistoryConnection HistoryFile(const std::string& path);

// The history file of this user when no other is chosen: history.sqlite in
// the program's data folder, the same for the window and batlink-cli.
std::string DefaultHistoryPath();

// The connection of a history location as the settings and --history give it:
// a file path, "postgresql://[USER@]HOST[:PORT]/DATABASE", or empty for the
// default file. The password of a database comes from BATLINK_HISTORY_PASSWORD
// (without it the driver looks in PGPASSWORD and ~/.pgpass); a location that
// holds one is refused.
std::variant<THistoryConnection, TMessage> HistoryConnectionFor(const std::string& location);
