/*
 * Checks how a history location becomes a connection: an empty location gives the default SQLite
 * file, a path gives a SQLite file, and a postgresql or postgres address gives a PostgreSQL
 * connection whose password comes only from an environment variable. HistoryConnectionFor returns
 * either a THistoryConnection or a TMessage, so each case reads the alternative it expects with
 * std::get.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdlib>

#include "history/HistoryConnection.h"

namespace {

TEST(HistoryConnection, TheDefaultFileIsOneForEveryProgram) {
  const QString ownName = QCoreApplication::applicationName();
  const std::string path = DefaultHistoryPath();
  // The default path must not follow the application name, an empty one included; the own name is
  // set back afterwards so later tests see it.
  for (const char* program : {"batlink-cli", "BATLINK PC Software", ""}) {
    QCoreApplication::setApplicationName(program);
    EXPECT_EQ(DefaultHistoryPath(), path) << program;
  }
  QCoreApplication::setApplicationName(ownName);
  EXPECT_EQ(QCoreApplication::applicationName(), ownName);  // given back
  const std::string data =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  // The file lies under the generic data location, not one of the application's own.
  EXPECT_EQ(path, data + "/TAV/BATLINK PC Software/history.sqlite");
}

TEST(HistoryConnection, ALocationIsAFileOrADatabaseAddress) {
  ::unsetenv(kHistoryPasswordVariable);
  auto file = std::get<THistoryConnection>(HistoryConnectionFor("/srv/bench/history.sqlite"));
  EXPECT_EQ(file.driver, "QSQLITE");
  EXPECT_EQ(file.database, "/srv/bench/history.sqlite");
  EXPECT_EQ(std::get<THistoryConnection>(HistoryConnectionFor("")).database, DefaultHistoryPath());

  auto shared = std::get<THistoryConnection>(
      HistoryConnectionFor("postgresql://service@db.example.org:5433/batlink"));
  EXPECT_EQ(shared.driver, "QPSQL");
  EXPECT_EQ(shared.host, "db.example.org");
  EXPECT_EQ(shared.port, 5433);
  EXPECT_EQ(shared.user, "service");
  EXPECT_EQ(shared.database, "batlink");
  EXPECT_EQ(shared.password, "");
  EXPECT_EQ(shared.Describe(), "postgresql://service@db.example.org:5433/batlink");

  ::setenv(kHistoryPasswordVariable, "s3cret", 1);
  shared = std::get<THistoryConnection>(HistoryConnectionFor("postgres://db/batlink"));
  EXPECT_EQ(shared.password, "s3cret");
  // With no port in the address the port is 0, which RunSqlOn in the fixture leaves to the
  // driver's default.
  EXPECT_EQ(shared.port, 0);
  EXPECT_EQ(shared.Describe(), "postgresql://db/batlink");  // never the password
  ::unsetenv(kHistoryPasswordVariable);

  EXPECT_EQ(std::get<TMessage>(HistoryConnectionFor("postgresql://service:pw@db/batlink")).text,
            "The history database's address holds a password: give it in the environment "
            "variable BATLINK_HISTORY_PASSWORD instead.");
  // These lack a host or a database, or have more than one path part; each is refused with the
  // expected form.
  for (const char* bad : {"postgresql://db", "postgresql:///batlink", "postgresql://db/a/b"})
    EXPECT_EQ(std::get<TMessage>(HistoryConnectionFor(bad)).text,
              std::string("\"") + bad +
                  "\" is no history database: write postgresql://USER@HOST:PORT/DATABASE")
        << bad;
}

}  // namespace
