#include "session/Settings.h"

#include <QSettings>
#include <algorithm>

namespace {

constexpr char kOrganisation[] = "TAV";

// Where versions before kept the settings: on Windows, QSettings with the
// organisation alone uses the key SOFTWARE\TAV\OrganizationDefaults.
std::unique_ptr<QSettings> OpenEarlierUserSettings() {
#ifdef Q_OS_WIN
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation);
#else
  return nullptr;  // the same file as now
#endif
}

// The integer under `name`, or nothing when it is missing or not a number.
bool ReadInt(QSettings& store, const char* name, int& value) {
  if (!store.contains(name)) return false;
  bool ok = false;
  const int read = store.value(name).toInt(&ok);
  if (ok) value = read;
  return ok;
}

// The switch under `name`, stored as an integer; `on` says which integers mean on.
bool ReadSwitch(QSettings& store, const char* name, bool& value, bool (*on)(int)) {
  int stored = 0;
  if (!ReadInt(store, name, stored)) return false;
  value = on(stored);
  return true;
}

bool NotZero(int stored) {
  return stored != 0;
}

// What earlier versions took for on.
bool One(int stored) {
  return stored == 1;
}

// A switch as the integer earlier versions stored, which a registry keeps as a number.
int Stored(bool on) {
  return on ? 1 : 0;
}

std::string ReadText(QSettings& store, const char* name) {
  return store.value(name).toString().toStdString();
}

}  // namespace

std::unique_ptr<QSettings> OpenUserSettings() {
#ifdef Q_OS_WIN
  return std::make_unique<QSettings>("HKEY_CURRENT_USER\\SOFTWARE\\TAV", QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation);
#endif
}

TSettings TSettings::Load() {
  const auto store = OpenUserSettings();
  const auto earlier = OpenEarlierUserSettings();
  return Load(*store, earlier.get());
}

TSettings TSettings::Load(QSettings& current, QSettings* earlier) {
  QSettings& store = !current.contains("WINDOW_LEFT") && earlier ? *earlier : current;
  TSettings s;
  // Kept apart from the values that are read in order.
  if (ReadInt(store, "TRANSFER_RETRIES", s.transferRetries))
    s.transferRetries = std::clamp(s.transferRetries, 0, kMaxTransferRetries);
  ReadSwitch(store, "REVIEW_BEFORE_WRITE", s.reviewBeforeWrite, NotZero);
  s.historyFile = ReadText(store, "HISTORY_FILE");
  ReadSwitch(store, "SHOW_PROGRAM_CHART", s.showProgramChart, NotZero);
  if (!ReadInt(store, "WINDOW_LEFT", s.windowLeft) || !ReadInt(store, "WINDOW_TOP", s.windowTop) ||
      !ReadInt(store, "WINDOW_WIDTH", s.windowWidth) ||
      !ReadInt(store, "WINDOW_HEIGHT", s.windowHeight))
    return s;
  s.commPort = ReadText(store, "COMM_PORT");
  s.nominalAh = ReadText(store, "DATA_NOMINAL_AH");
  s.fileName = ReadText(store, "FILE_NAME");
  s.fontName = ReadText(store, "FONT_NAME");
  if (!ReadInt(store, "FONT_SIZE", s.fontSize)) return s;
  ReadSwitch(store, "AUTOLOAD", s.autoLoad, One);
  return s;
}

void TSettings::Save(bool writeFileName) const {
  Save(*OpenUserSettings(), writeFileName);
}

void TSettings::Save(QSettings& store, bool writeFileName) const {
  store.setValue("WINDOW_LEFT", windowLeft);
  store.setValue("WINDOW_TOP", windowTop);
  store.setValue("WINDOW_WIDTH", windowWidth);
  store.setValue("WINDOW_HEIGHT", windowHeight);
  store.setValue("COMM_PORT", QString::fromStdString(commPort));
  store.setValue("DATA_NOMINAL_AH", QString::fromStdString(nominalAh));
  if (writeFileName) store.setValue("FILE_NAME", QString::fromStdString(fileName));
  store.setValue("FONT_NAME", QString::fromStdString(fontName));
  store.setValue("FONT_SIZE", fontSize);
  store.setValue("AUTOLOAD", Stored(autoLoad));
  store.setValue("TRANSFER_RETRIES", transferRetries);
  store.setValue("REVIEW_BEFORE_WRITE", Stored(reviewBeforeWrite));
  store.setValue("SHOW_PROGRAM_CHART", Stored(showProgramChart));
  if (historyFile.empty())
    store.remove("HISTORY_FILE");
  else
    store.setValue("HISTORY_FILE", QString::fromStdString(historyFile));
}
