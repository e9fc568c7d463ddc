#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

// The throwaway PostgreSQL cluster that ctest starts for a build tree
// (tests/support/postgres-cluster): "postgresql://postgres@127.0.0.1:PORT", from
// BATLINK_TEST_POSTGRES or the file the cluster's start wrote; empty when
// there is none, after a loud failure of the calling test.
inline std::string PostgresClusterAddress() {
  if (const char* address = std::getenv("BATLINK_TEST_POSTGRES"); address && *address)
    return address;
  std::ifstream file(BATLINK_TEST_POSTGRES_ADDRESS_FILE);
  std::string address;
  std::getline(file, address);
  if (address.empty())
    ADD_FAILURE() << "No PostgreSQL test cluster: run the tests through ctest, which starts one "
                     "(test postgres_cluster_start), or set BATLINK_TEST_POSTGRES to a local "
                     "cluster's address. PostgreSQL must be installed (./run installs it).";
  return address;
}

// A database of its own on the test cluster for one test, dropped afterwards:
// tests of several programs run at once without meeting.
class TPostgresDatabase {
 public:
  TPostgresDatabase() {
    const std::string cluster = PostgresClusterAddress();
    if (cluster.empty()) return;
    static std::atomic<int> count{0};
    std::random_device random;
    name_ = "batlink_test_" + std::to_string(getpid()) + "_" + std::to_string(++count) + "_" +
            std::to_string(random() % 100000);
    if (Admin("CREATE DATABASE " + name_)) address_ = cluster + "/" + name_;
  }
  ~TPostgresDatabase() {
    if (!address_.empty()) Admin("DROP DATABASE " + name_ + " WITH (FORCE)");
  }
  TPostgresDatabase(const TPostgresDatabase&) = delete;
  TPostgresDatabase& operator=(const TPostgresDatabase&) = delete;

  // "postgresql://postgres@127.0.0.1:PORT/NAME"; empty when it could not be made.
  const std::string& Address() const { return address_; }

 private:
  bool Admin(const std::string& statement) {
    const std::string cluster = PostgresClusterAddress();
    const auto at = cluster.rfind('@'), colon = cluster.rfind(':');
    bool done = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "test-postgres-admin");
      db.setHostName(QString::fromStdString(cluster.substr(at + 1, colon - at - 1)));
      db.setPort(std::stoi(cluster.substr(colon + 1)));
      db.setUserName("postgres");
      db.setDatabaseName("postgres");
      if (!db.open()) {
        ADD_FAILURE() << "The PostgreSQL test cluster " << cluster
                      << " does not answer: " << db.lastError().text().toStdString();
      } else {
        QSqlQuery query(db);
        done = query.exec(QString::fromStdString(statement));
        if (!done) ADD_FAILURE() << statement << ": " << query.lastError().text().toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase("test-postgres-admin");
    return done;
  }

  std::string name_;
  std::string address_;
};
