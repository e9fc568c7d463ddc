/*
 * Tests how TInstallPlaces and the functions around it pick folders. The configuration comes from
 * the first of option folder, BATLINK_HOME, program folder and system folder that holds
 * BATLINK.CFG. The shipped files come from the first of option, home, program and shared folder
 * that holds the template New.T61. The fixture makes five real folders in a temporary directory
 * and puts a one-byte file into those a bit mask names, so each case only states which folders
 * hold the file and which should win.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "session/InstallPlaces.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Bit values, so one int names any set of the five folders; for example 6 is the home and program
// folders.
enum Place { kOption = 1, kHome = 2, kProgram = 4, kSystem = 8, kShared = 16 };

// Five folders standing for --install-dir, BATLINK_HOME, the program's folder,
// /etc/batlink and /usr/share/batlink; `holding` says which have the file.
struct TPlacesFixture {
  TTempDir dir;
  TInstallPlaces places;

  TPlacesFixture() {
    places.installDir = Folder("option");
    places.home = Folder("home");
    places.programDir = Folder("program");
    places.systemDir = Folder("etc");
    places.sharedDir = Folder("share");
  }
  std::string Folder(const std::string& name) {
    fs::create_directories(dir.File(name));
    return dir.File(name);
  }
  // Writes the single byte x, enough for lookups that only look for the file; the configuration
  // test shows that reading such a file fails.
  void Put(const std::string& name, int holding) {
    const std::pair<int, std::string> folders[] = {{kOption, places.installDir},
                                                   {kHome, places.home},
                                                   {kProgram, places.programDir},
                                                   {kSystem, places.systemDir},
                                                   {kShared, places.sharedDir}};
    for (const auto& [place, folder] : folders)
      if (holding & place) WriteBytes(folder + "/" + name, {'x'});
  }
  // Maps one flag back to its folder; any value not listed, 0 included, gives the shared folder,
  // so callers pass 0 only after replacing it.
  std::string FolderOf(int place) const {
    switch (place) {
      case kOption: return places.installDir;
      case kHome: return places.home;
      case kProgram: return places.programDir;
      case kSystem: return places.systemDir;
      default: return places.sharedDir;
    }
  }
};

TEST(InstallPlaces, TheFirstPlaceThatHoldsTheConfigurationWins) {
  struct Case {
    int holding;
    int winner;  // 0: none has it
  } const cases[] = {
      {kOption | kHome | kProgram | kSystem, kOption},
      {kHome | kProgram | kSystem, kHome},
      {kProgram | kSystem, kProgram},
      {kSystem, kSystem},
      {kOption | kSystem, kOption},
      {kHome | kSystem, kHome},
      {kShared, 0},  // the shared data folder never holds a configuration
      {0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holding);
    TPlacesFixture fixture;
    fixture.Put(kConfigFileName, c.holding);
    const auto found = FindConfigFile(fixture.places);
    if (c.winner) {
      ASSERT_TRUE(std::holds_alternative<std::string>(found));
      EXPECT_EQ(std::get<std::string>(found), fixture.FolderOf(c.winner) + "/BATLINK.CFG");
    } else {
      ASSERT_TRUE(std::holds_alternative<TMessage>(found));
      const auto& p = fixture.places;
      // The shared folder is never listed, and the four others follow one per line in search
      // order.
      EXPECT_EQ(
          std::get<TMessage>(found),
          (TMessage{"",
                    "File not found: BATLINK.CFG  =>  Read the installation "
                    "instructions!\nLooked in:\n" +
                        p.installDir + "\n" + p.home + "\n" + p.programDir + "\n" + p.systemDir}));
    }
  }
}

// home and programDir differ only by a trailing slash and count once, the unset option folder is
// skipped, and the unset system folder still gives /etc/batlink. InstallFolder falls back to home
// until installDir is set.
TEST(InstallPlaces, PlacesNotGivenOrNamedTwiceAreLookedInOnce) {
  TInstallPlaces places;
  places.home = "/opt/batlink";
  places.programDir = "/opt/batlink/";
  EXPECT_EQ(places.ConfigFolders(), (std::vector<std::string>{"/opt/batlink", "/etc/batlink"}));
  EXPECT_EQ(places.SharedFolders(), (std::vector<std::string>{"/opt/batlink", kSharedDataFolder}));
  EXPECT_EQ(places.InstallFolder(), "/opt/batlink");
  places.installDir = "cfg";
  EXPECT_EQ(places.InstallFolder(), "cfg");
}

TEST(InstallPlaces, TheShippedFilesAreWhereTheTemplateIs) {
  struct Case {
    int holding;
    int winner;  // 0: the install folder, where the template is then missing
  } const cases[] = {
      {kOption | kProgram | kShared, kOption},
      {kProgram | kShared, kProgram},
      {kShared, kShared},
      {kHome | kShared, kHome},
      {kSystem, 0},  // /etc holds configurations only
      {0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holding);
    TPlacesFixture fixture;
    fixture.Put("New.T61", c.holding);
    EXPECT_EQ(SharedFilesFolder(fixture.places), fixture.FolderOf(c.winner ? c.winner : kOption));
  }
}

// Reading goes only to the file FindConfigFile picks; once a valid configuration is written there,
// the same call succeeds and returns its user number.
TEST(InstallPlaces, AFoundConfigurationIsReadAndItsFaultsAreShown) {
  TPlacesFixture fixture;
  fixture.Put(kConfigFileName, kProgram);
  fixture.Put(kConfigFileName, kSystem);
  const auto read = ReadInstalledConfiguration(fixture.places, TConfigPolicy{});
  ASSERT_TRUE(std::holds_alternative<TMessage>(read));
  // The program's file wins; it holds no configuration, whatever /etc has.
  EXPECT_EQ(std::get<TMessage>(read), (TMessage{kConfigErrorTitle, kConfigErrorText}));

  ASSERT_EQ(WriteConfiguration(fixture.places.programDir + "/BATLINK.CFG",
                               {5, 31, "189", "a", "b", "c"}, "1234", kMinimalPinCost),
            std::nullopt);
  const auto good = ReadInstalledConfiguration(fixture.places, TConfigPolicy{});
  ASSERT_TRUE(std::holds_alternative<TConfiguration>(good));
  EXPECT_EQ(std::get<TConfiguration>(good).userNumber, "189");
}

}  // namespace
