#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChargerFixture.h"
#include "support/TempDir.h"
#include "support/WriteFixture.h"

// The person presses Cancel in the middle of a transfer: it ends at the next
// block boundary as a transfer cut on the line does, and says it was cancelled.
namespace {

// Steps of the bar since it was last shown.
std::ptrdiff_t StepsOfLastShowing(const std::vector<std::string>& progress) {
  const auto shown = std::find_if(progress.rbegin(), progress.rend(),
                                  [](const std::string& p) { return p.rfind("show", 0) == 0; });
  return std::count(shown.base(), progress.end(), "step");
}

int BlockEnd(int steps, int block) {
  return (steps + block - 1) / block * block;
}

TEST(StoppedTransfer, AReadEndsAtTheNextBlockAndLeavesTheSetOnShow) {
  const struct {
    const char* method;
    int versionCode, revisionMajor;
    int block;  // steps between two chances to stop: a ranged read's block, or a page pass
  } methods[] = {{"byte by byte", 4, 1, 16}, {"page twice", 5, 3, 256}, {"checked", 6, 0, 256}};
  for (const auto& m : methods)
    for (const int retries : {0, 8})
      for (const int cancelAfter : {0, 100, 300, 511}) {
        SCOPED_TRACE(std::string(m.method) + ", retries " + std::to_string(retries) +
                     ", cancel after " + std::to_string(cancelAfter));
        TChargerFixture f(m.versionCode, m.revisionMajor);
        f.link.retries = retries;
        const TParameters firmware = f.image;
        f.image = ValidImage(2, 1);
        f.image.versionCode = firmware.versionCode;  // which chooses the method
        f.image.versionHundredths = firmware.versionHundredths;
        f.image.fileName = "edited.T61";
        const TParameters before = f.image;
        f.ui.cancelAfterSteps = cancelAfter;

        EXPECT_FALSE(f.commands.ReadParametersFromCharger());
        EXPECT_EQ(StepsOfLastShowing(f.ui.progress), BlockEnd(cancelAfter, m.block));
        EXPECT_EQ(f.ui.progress.back(), "hide");
        EXPECT_EQ(f.ui.messages, (std::vector<TMessage>{{"Read parameters from the charger",
                                                         "Read cancelled: nothing was changed."}}));
        EXPECT_EQ(f.image.page, before.page);
        EXPECT_EQ(f.image.valid, 1);
        EXPECT_EQ(f.image.fileName, "edited.T61");
        EXPECT_TRUE(f.host.succeeded.empty());
        EXPECT_TRUE(f.session.monitor.Running());

        // Nothing of the stopped read is left on the line: the next read is whole.
        f.ui.messages.clear();
        ASSERT_TRUE(f.commands.ReadParametersFromCharger());
        EXPECT_EQ(f.image.page, f.ChargerPage());
        EXPECT_TRUE(f.ui.messages.empty());
      }
}

TEST(StoppedTransfer, AWriteNeverSendsPartOfABlockAndSaysWhatTheChargerMayHold) {
  // Steps of a write of firmware 2.06: the type byte and the calibration read
  // twice (12), five single bytes written and read back (10), then the 72
  // bytes of the parameters from step 22.
  const std::string incomplete = std::string("Write cancelled") + kIncompleteSet;
  const struct {
    int cancelAfter;
    int parameterBytesSent;  // of the 72, always whole blocks of 16
    bool singlesSent;
    std::string text;
  } cases[] = {
      {5, 0, false, "Write cancelled: nothing was written to the charger."},
      {23, 16, true, incomplete},
      {22 + 72 + 20, 72, true, incomplete},  // in the read-back: written but not verified
  };
  for (const auto& c : cases)
    for (const int retries : {0, 8}) {
      SCOPED_TRACE("cancel after " + std::to_string(c.cancelAfter) + ", retries " +
                   std::to_string(retries));
      TChargerFixture f(6);
      f.link.retries = retries;
      f.image = SetToWrite();
      f.image.modified = 1;
      const TPageBuffer before = f.ChargerPage();
      const TPage intended = IntendedPage(SetToWrite(), before, 6, 1234);
      std::vector<int> written;
      f.line.Charger().OnWrite(
          [&](std::uint8_t address, std::uint8_t) { written.push_back(address); });
      f.ui.cancelAfterSteps = c.cancelAfter;

      EXPECT_FALSE(f.commands.WriteConfirmedParameters());
      EXPECT_EQ(f.ui.messages.back(), (TMessage{"Write parameters to charger", c.text}));
      EXPECT_EQ(f.ui.progress.back(), "hide");
      const auto parameterBytes =
          std::count_if(written.begin(), written.end(), [](int address) { return address < 72; });
      EXPECT_EQ(parameterBytes, c.parameterBytesSent);
      EXPECT_EQ(written.size() - parameterBytes, c.singlesSent ? 5u : 0u);
      for (int i = 0; i < 72; ++i)
        EXPECT_EQ(f.ChargerPage()[i], i < c.parameterBytesSent ? intended[i] : before[i]) << i;
      EXPECT_EQ(f.image.modified, 1);
      EXPECT_TRUE(f.host.succeeded.empty());
      EXPECT_TRUE(f.session.monitor.Running());
    }
}

TEST(StoppedTransfer, ATransferToFileWritesNoFile) {
  TTempDir dir;
  TChargerFixture f(6, 0);
  f.ui.files = {dir.File("all")};
  f.ui.cancelAfterSteps = 256;
  EXPECT_FALSE(f.commands.TransferChargerDataToFile());
  EXPECT_TRUE(f.ui.dialogs.empty());  // not even asked where
  EXPECT_EQ(f.ui.messages, (std::vector<TMessage>{{"Read parameters from the charger",
                                                   "Read cancelled: nothing was changed."}}));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_TRUE(f.host.succeeded.empty());
}

TEST(StoppedTransfer, AClearSaysSomeCountersMayBeClearedAndShowsWhatTheChargerHolds) {
  TChargerFixture f;
  f.image.page = f.ChargerPage();
  f.image.ahReportValid = f.image.statusReportValid = 1;
  const TPageBuffer before = f.ChargerPage();
  f.ui.yesNo = {true};
  f.ui.cancelAfterSteps = 20;
  EXPECT_FALSE(f.commands.ClearAhCounters());
  EXPECT_EQ(f.ui.messages.at(0),
            (TMessage{"Clear Ah counters",
                      "Clear cancelled: some of the counters may already be cleared."}));
  // Two blocks of the Ah counters (82 to 149) were cleared, and the page says so.
  for (int i = 82; i <= 149; ++i) {
    EXPECT_EQ(f.ChargerPage()[i], i < 82 + 32 ? 0 : before[i]) << i;
    EXPECT_EQ(f.image.page[i], f.ChargerPage()[i]) << i;
  }
  EXPECT_TRUE(f.host.succeeded.empty());
}

}  // namespace
