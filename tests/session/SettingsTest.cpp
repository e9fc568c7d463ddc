#include <gtest/gtest.h>

#include <QFile>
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
  EXPECT_TRUE(read.autoLoad);

  read.commPort = "COM4";
  read.Save(store, true);
  EXPECT_EQ(TSettings::Load(store, &earlier).commPort, "COM4");
  EXPECT_EQ(earlier.value("COMM_PORT").toString(), "COM3");  // left as it was
  EXPECT_EQ(TSettings::Load(store, nullptr).windowWidth, 700);
}

// The switches read as every earlier version stored them, as integers, and are
// stored the same way: a registry keeps them as numbers, never as "true".
TEST(Settings, SwitchesAreStoredAsTheIntegersOneAndZero) {
  const struct {
    QVariant autoLoad, review, chart;  // as stored; invalid: missing
    bool readAutoLoad, readReview, readChart;
  } cases[] = {
      {1, 1, 1, true, true, true},
      {0, 0, 0, false, false, false},
      // Only 1 ever made the window read by itself; any other number kept the others on.
      {2, 2, -1, false, true, true},
      {"on", "off", QVariant(), false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoLoad.toString().toStdString() + " " + c.review.toString().toStdString() +
                 " " + c.chart.toString().toStdString());
    TTempDir dir;
    const QString file = QString::fromStdString(dir.File("now.conf"));
    {
      QSettings store(file, QSettings::IniFormat);
      TSettings().Save(store, true);
      const std::pair<const char*, QVariant> switches[] = {{"AUTOLOAD", c.autoLoad},
                                                           {"REVIEW_BEFORE_WRITE", c.review},
                                                           {"SHOW_PROGRAM_CHART", c.chart}};
      for (const auto& [name, value] : switches) {
        if (value.isValid())
          store.setValue(name, value);
        else
          store.remove(name);
      }
      const TSettings read = TSettings::Load(store, nullptr);
      EXPECT_EQ(read.autoLoad, c.readAutoLoad);
      EXPECT_EQ(read.reviewBeforeWrite, c.readReview);
      EXPECT_EQ(read.showProgramChart, c.readChart);
      read.Save(store, true);
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    const auto stored = [](bool on) { return QByteArray(on ? "1" : "0"); };
    EXPECT_TRUE(text.contains("\nAUTOLOAD=" + stored(c.readAutoLoad) + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nREVIEW_BEFORE_WRITE=" + stored(c.readReview) + "\n"));
    EXPECT_TRUE(text.contains("\nSHOW_PROGRAM_CHART=" + stored(c.readChart) + "\n"));
  }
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
