/*
 * Shared fixtures for the window tests: a temporary install folder with a configuration and
 * redirected settings, a scripted person, lookups of named widgets and actions, and a simulated
 * charger on a pseudo-terminal. WaitFor polls a condition while events go on, so the window's
 * timers and port monitor keep running during a wait.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>

#include "app/window/MainWindow.h"
#include "sim/SimProcess.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

// An install folder with a configuration, settings of their own, and a
// scripted person in front of the window.
class MainWindowTest : public ::testing::Test {
 protected:
  TTempDir dir;
  TScriptedUi ui;

  void SetUp() override {
    std::filesystem::create_directories(dir.File("settings"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    std::filesystem::copy_file(std::string(BATLINK_BIN_DIR) + "/New.T61", dir.File("New.T61"));
    // The default configuration: user "189" with rights 31.
    Configure("189", 31);
  }

  // Writes an unsigned BATLINK.CFG with PIN "2468"; tests call it again to change user or rights.
  void Configure(const std::string& user, int rights) {
    TConfigValues values{1, rights, user, "TAV service", "Road 1", "+1 555"};
    ASSERT_EQ(WriteConfiguration(dir.File("BATLINK.CFG"), values, "2468", kMinimalPinCost),
              std::nullopt);
  }

  // An empty port and no argument by default; argument is a file given to the window as at start.
  std::unique_ptr<TMainWindow> Window(const std::string& port = "",
                                      std::optional<std::string> argument = {}) {
    return std::make_unique<TMainWindow>(TStartOptions{dir.Path().string(), port, argument}, &ui);
  }

  // Opens the user settings at the path SetUp redirected.
  static std::unique_ptr<QSettings> Settings() { return OpenUserSettings(); }

  // Records a failure naming the object when no child of that type and name exists.
  template <class T>
  static T* Find(QObject& window, const char* name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static bool Enabled(QObject& window, const char* name) {
    return Find<QAction>(window, name)->isEnabled();
  }
  // The text of status panel i, found as statusPanel0, statusPanel1 and so on.
  static std::string Panel(QObject& window, int i) {
    return Find<QLabel>(window, QString("statusPanel%1").arg(i).toUtf8().constData())
        ->text()
        .toStdString();
  }
};

// A virtual charger on a pseudo-terminal, and the window connected to it.
class WindowWithCharger : public MainWindowTest {
 protected:
  // Each StartCharger replaces the simulator held here, destroying the one before.
  std::unique_ptr<TSimProcess> sim;

  std::string StartCharger(std::vector<std::string> options) {
    std::vector<std::string> args = {"--link", dir.File("charger")};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<TSimProcess>(args, dir.File("sim.err"));
    // The simulator's first line announces the link path; waiting for it means the link exists
    // before the window opens it.
    EXPECT_EQ(sim->ReadLine(), "ready " + dir.File("charger"));
    return dir.File("charger");
  }
};

// Waits, up to a generous bound, until `done` holds; whether it does.
template <class Condition>
bool WaitFor(Condition done, int boundMs = 20000) {
  // Polls every 20 ms, so the default bound of 20000 ms allows 1000 polls; the result is one last
  // check, so a condition met at the bound still counts.
  for (int waited = 0; !done() && waited < boundMs; waited += 20) QTest::qWait(20);
  return done();
}
