/*
 * Loads and saves TSettings through QSettings, in the native store under user scope for
 * kOrganisation. Load starts from the defaults and overwrites them in a fixed order, stopping at
 * the first integer it cannot read. Save writes every field back under the same key names.
 */
#include "app/session/Settings.h"

#include <QSettings>
#include <algorithm>

namespace {

constexpr char kOrganisation[] = "TAV";

// The integer under `name`, or nothing when it is missing or not a number.
bool ReadInt(QSettings& store, const char* name, int& value) {
  // On failure `value` is left untouched, so the caller's default stays.
  if (!store.contains(name)) return false;
  bool ok = false;
  const int read = store.value(name).toInt(&ok);
  if (ok) value = read;
  return ok;
}

std::string ReadText(QSettings& store, const char* name) {
  return store.value(name).toString().toStdString();
}

}  // namespace

TSettings TSettings::Load() {
  TSettings s;
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation);
  // Kept apart from the values that are read in order.
  if (ReadInt(store, "TRANSFER_RETRIES", s.transferRetries))
    s.transferRetries = std::clamp(s.transferRetries, 0, kMaxTransferRetries);
  if (!ReadInt(store, "WINDOW_LEFT", s.windowLeft) || !ReadInt(store, "WINDOW_TOP", s.windowTop) ||
      !ReadInt(store, "WINDOW_WIDTH", s.windowWidth) ||
      !ReadInt(store, "WINDOW_HEIGHT", s.windowHeight))
    return s;
  s.commPort = ReadText(store, "COMM_PORT");
  s.nominalAh = ReadText(store, "DATA_NOMINAL_AH");
  s.fileName = ReadText(store, "FILE_NAME");
  s.fontName = ReadText(store, "FONT_NAME");
  // A missing FONT_SIZE ends the reading and leaves AUTOLOAD at its default. AUTOLOAD's own result
  // is not checked because nothing follows it.
  if (!ReadInt(store, "FONT_SIZE", s.fontSize)) return s;
  ReadInt(store, "AUTOLOAD", s.autoLoad);
  return s;
}

void TSettings::Save(bool writeFileName) const {
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, kOrganisation);
  store.setValue("WINDOW_LEFT", windowLeft);
  store.setValue("WINDOW_TOP", windowTop);
  store.setValue("WINDOW_WIDTH", windowWidth);
  store.setValue("WINDOW_HEIGHT", windowHeight);
  store.setValue("COMM_PORT", QString::fromStdString(commPort));
  store.setValue("DATA_NOMINAL_AH", QString::fromStdString(nominalAh));
  if (writeFileName) store.setValue("FILE_NAME", QString::fromStdString(fileName));
  store.setValue("FONT_NAME", QString::fromStdString(fontName));
  store.setValue("FONT_SIZE", fontSize);
  store.setValue("AUTOLOAD", autoLoad);
  store.setValue("TRANSFER_RETRIES", transferRetries);
}
