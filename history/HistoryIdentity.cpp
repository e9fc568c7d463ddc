/*
 * Derives the text that marks an entry as one and the same wherever it is copied: four parts are
 * hashed with SHA-256, and 32 lowercase hex digits are kept.
 */
#include "history/HistoryIdentity.h"

#include <QByteArray>
#include <QCryptographicHash>

QString HistoryIdentity(const QString& time, unsigned serial, const QString& action,
                        const QString& pageHex) {
  // The page is lowercased, so one page in either letter case gives one identity; newlines keep
  // the parts apart.
  const QByteArray key =
      (time + '\n' + QString::number(serial) + '\n' + action + '\n' + pageHex.toLower()).toUtf8();
  // 128 bits of the digest: short in the index, and no two entries alike by chance.
  return QString::fromLatin1(
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(16).toHex());
}

QString HistoryPageText(const std::array<std::uint8_t, 256>& page) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(page.data()), static_cast<int>(page.size()))
          .toHex());
}

QString HistoryIdentity(const THistoryEntry& entry) {
  return HistoryIdentity(QString::fromStdString(entry.time), entry.serial,
                         QString::fromStdString(std::string(HistoryActionName(entry.action))),
                         HistoryPageText(entry.page));
}
