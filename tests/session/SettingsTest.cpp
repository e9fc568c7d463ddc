#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>

#include "session/Settings.h"
#include "support/TempDir.h"

namespace {

// Where the settings live, as QSettings itself reports it. With the
// organisation alone, QSettings on Windows keeps them in the key
// SOFTWARE\TAV\OrganizationDefaults; they belong in SOFTWARE\TAV itself.
TEST(Settings, TheUserSettingsLiveUnderTAV) {
  const auto store = OpenUserSettings();
  EXPECT_EQ(store->format(), QSettings::NativeFormat);
  EXPECT_EQ(store->scope(), QSettings::UserScope);
#ifdef Q_OS_WIN
  EXPECT_EQ(store->fileName().toStdString(), "\\HKEY_CURRENT_USER\\SOFTWARE\\TAV");
#else
  EXPECT_EQ(store->fileName().toStdString(),
            (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/TAV.conf")
                .toStdString());
#endif
}

// The settings an earlier version left elsewhere are read until the store has its own.
TEST(Settings, EarlierSettingsStayReadable) {
  TTempDir dir;
  QSettings store(QString::fromStdString(dir.File("now.conf")), QSettings::IniFormat);
  QSettings earlier(QString::fromStdString(dir.File("before.conf")), QSettings::IniFormat);
  const std::pair<const char*, QVariant> values[] = {
      {"WINDOW_LEFT", 10},    {"WINDOW_TOP", 20},         {"WINDOW_WIDTH", 700},
      {"WINDOW_HEIGHT", 500}, {"COMM_PORT", "COM3"},      {"DATA_NOMINAL_AH", "120"},
      {"FILE_NAME", "a.T61"}, {"FONT_NAME", "Monospace"}, {"FONT_SIZE", 9},
      {"AUTOLOAD", 1}};
  for (const auto& [name, value] : values) earlier.setValue(name, value);

  TSettings read = TSettings::Load(store, &earlier);
  EXPECT_EQ(read.windowWidth, 700);
  EXPECT_EQ(read.commPort, "COM3");
  EXPECT_EQ(read.fontSize, 9);
  EXPECT_EQ(read.autoLoad, 1);

  read.commPort = "COM4";
  read.Save(store, true);
  EXPECT_EQ(TSettings::Load(store, &earlier).commPort, "COM4");
  EXPECT_EQ(earlier.value("COMM_PORT").toString(), "COM3");  // left as it was
  EXPECT_EQ(TSettings::Load(store, nullptr).windowWidth, 700);
}

// The history's location survives the run, read even where the values in
// order stop early; none saved means the default file.
TEST(Settings, TheHistoryLocationIsKept) {
  TTempDir dir;
  QSettings store(QString::fromStdString(dir.File("now.conf")), QSettings::IniFormat);
  EXPECT_EQ(TSettings::Load(store, nullptr).historyFile, "");
  TSettings chosen;
  chosen.historyFile = "/srv/bench/history.sqlite";
  chosen.Save(store, true);
  store.remove("WINDOW_TOP");
  EXPECT_EQ(TSettings::Load(store, nullptr).historyFile, "/srv/bench/history.sqlite");
  chosen.historyFile.clear();
  chosen.Save(store, true);
  EXPECT_FALSE(store.contains("HISTORY_FILE"));
}

}  // namespace
