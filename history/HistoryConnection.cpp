#include "history/HistoryConnection.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cstdlib>

namespace {

// The names the data folder is made of, whatever the running program calls itself.
constexpr char kOrganisation[] = "TAV";
constexpr char kApplication[] = "BATLINK PC Software";
constexpr char kHistoryFileName[] = "history.sqlite";

// Schemes are read in any letter case, as every address is.
bool IsDatabaseAddress(const std::string& location) {
  const QString text = QString::fromStdString(location);
  return text.startsWith("postgresql://", Qt::CaseInsensitive) ||
         text.startsWith("postgres://", Qt::CaseInsensitive);
}

// A password in the user part or among the query's parameters.
bool HoldsPassword(const QUrl& url) {
  if (!url.password().isEmpty()) return true;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
    if (key.trimmed().compare("password", Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

std::string THistoryConnection::Describe() const {
  if (IsFile()) return database;
  std::string text = "postgresql://" + (user.empty() ? "" : user + "@") + host;
  if (port != 0) text += ":" + std::to_string(port);
  return text + "/" + database;
}

THistoryConnection HistoryFile(const std::string& path) {
  THistoryConnection connection;
  connection.database = path;
  return connection;
}

std::string DefaultHistoryPath() {
  // The data folder follows the organisation and application names: both are
  // set for the moment of the look-up so that every program finds one folder.
  const QString organisation = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(kOrganisation);
  QCoreApplication::setApplicationName(kApplication);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QCoreApplication::setOrganizationName(organisation);
  QCoreApplication::setApplicationName(application);
  return (folder + "/" + kHistoryFileName).toStdString();
}

std::variant<THistoryConnection, TMessage> HistoryConnectionFor(const std::string& location) {
  if (!IsDatabaseAddress(location))
    return HistoryFile(location.empty() ? DefaultHistoryPath() : location);
  THistoryConnection connection;
  const QUrl url(QString::fromStdString(location), QUrl::StrictMode);
  const QString name = url.path().mid(1);
  // Also an address malformed otherwise: the refusal never repeats a password.
  if (HoldsPassword(url) || HoldsPassword(QUrl(QString::fromStdString(location))))
    return TMessage{kHistoryTitle, std::string("The history database's address holds a password: "
                                               "give it in the environment variable ") +
                                       kHistoryPasswordVariable + " instead."};
  if (!url.isValid() || url.host().isEmpty() || name.isEmpty() || name.contains('/'))
    return TMessage{kHistoryTitle, "\"" + location +
                                       "\" is no history database: write "
                                       "postgresql://USER@HOST:PORT/DATABASE"};
  connection.driver = "QPSQL";
  connection.host = url.host().toStdString();
  connection.port = std::max(url.port(), 0);
  connection.user = url.userName().toStdString();
  connection.database = name.toStdString();
  if (const char* password = std::getenv(kHistoryPasswordVariable)) connection.password = password;
  return connection;
}
