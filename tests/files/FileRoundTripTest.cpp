#include <gtest/gtest.h>

#include <random>

#include "files/FileCommands.h"
#include "files/ParameterFile.h"
#include "support/HostDouble.h"
#include "support/RandomSets.h"
#include "support/ScriptedUi.h"
#include "support/SessionDouble.h"
#include "support/TempDir.h"

namespace {

// Open and Save of an unedited set within its limits give back the same page,
// with the charger's version kept and nothing said, for sets of every type.
TEST(FileRoundTrip, RandomSetsWithinTheirLimitsComeBackByteForByte) {
  std::mt19937 random(20261213);
  TTempDir dir;
  for (int type = 0; type < kChargerTypeCount; ++type) {
    for (int n = 0; n < 20; ++n) {
      TParameters original = RandomValidSet(random, type);
      original.versionHundredths = 206;
      ASSERT_EQ(SaveFile(original, dir.File("in.T61")), 0);

      TParameters image;
      TFieldEditor fields(image, TNumberFormat{});
      TScriptedUi ui;
      THostDouble host;
      TSessionDouble session;
      TFileCommands commands(fields, ui, host, session.Files(), dir.File("New.T61"));
      ui.files = {dir.File("in.T61"), dir.File("out.T61")};
      ASSERT_TRUE(commands.Open().loaded);
      ASSERT_TRUE(commands.SaveAs());

      TParameters saved;
      ASSERT_EQ(LoadFile(saved, dir.File("out.T61")), TLoadResult::ok);
      const std::string where = "type " + std::to_string(type + 1) + " set " + std::to_string(n);
      EXPECT_TRUE(ui.messages.empty()) << where << ": " << ui.messages.front().text;
      ASSERT_EQ(saved.page, original.page) << where;
      EXPECT_EQ(saved.versionHundredths, 206) << where;
    }
  }
}

}  // namespace
