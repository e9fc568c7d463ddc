/*
 * Turns a history entry back into the parameter set it keeps and into the texts the history shows
 * of it. HistorySet rebuilds the set from the page and the firmware version, and the serial,
 * firmware and name texts are read from that rebuilt set. Times are kept as UTC ISO text and shown
 * in local time.
 */
#include "history/HistorySet.h"

#include <QDateTime>

#include "files/ParameterFile.h"
#include "reports/CounterReport.h"

TParameters HistorySet(const THistoryEntry& entry) {
  TParameters set;
  set.page = entry.page;
  set.SetVersionFromFile(entry.versionHundredths, entry.revisionMajor, entry.revisionMinor);
  set.SelectTypeRecord();
  set.CountPhases();
  return set;
}

std::string HistorySerialText(const THistoryEntry& entry) {
  return HistorySet(entry).SerialNumberText();
}

std::string HistoryTypeName(const THistoryEntry& entry) {
  // A negative or too large type number gives "unknown" instead of indexing past CHARGER_TYPES.
  return entry.chargerType >= 0 && entry.chargerType < kChargerTypeCount
             ? CHARGER_TYPES[static_cast<size_t>(entry.chargerType)].name
             : "unknown";
}

std::string HistoryFirmwareText(const THistoryEntry& entry) {
  return entry.versionHundredths == 255 ? "none" : FirmwareVersionText(HistorySet(entry));
}

std::string HistoryLocalTime(const THistoryEntry& entry) {
  const QDateTime time = QDateTime::fromString(QString::fromStdString(entry.time), Qt::ISODate);
  // A kept time that does not parse as ISO is shown as it is kept.
  if (!time.isValid()) return entry.time;
  return time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

std::optional<std::string> HistoryTimeOf(const std::string& text) {
  const QString given = QString::fromStdString(text);
  QDateTime time;
  // Only the length and a 'T' at index 10 choose the form: exactly ten characters are read as a
  // date at its local start of day, and a longer text with a space there gives nothing.
  if (given.size() == 10) {
    const QDate date = QDate::fromString(given, Qt::ISODate);
    if (date.isValid()) time = date.startOfDay();
  } else if (given.size() > 10 && given[10] == 'T') {
    time = QDateTime::fromString(given, Qt::ISODate);
  }
  if (!time.isValid()) return std::nullopt;
  // Both forms end as UTC ISO text, the same form stored_at holds, so a listing's since condition
  // can compare them as text.
  return time.toUTC().toString(Qt::ISODate).toStdString();
}

std::string HistorySetName(const THistoryEntry& entry) {
  return "History: serial " + HistorySerialText(entry) + ", " + HistoryLocalTime(entry);
}

TFileResult ExportHistoryEntry(const THistoryEntry& entry, const std::string& path) {
  return SaveFile(HistorySet(entry), path);
}
