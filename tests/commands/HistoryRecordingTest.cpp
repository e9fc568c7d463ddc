#include <gtest/gtest.h>

#include <vector>

#include "ChargerFixture.h"
#include "editor/fields/FieldConstants.h"
#include "support/TempDir.h"
#include "support/WriteFixture.h"

namespace {

// The history as the commands see it, keeping every entry it is given.
class TRecordingSink : public THistorySink {
 public:
  std::vector<THistoryEntry> entries;
  void Keep(const THistoryEntry& entry) override { entries.push_back(entry); }
};

struct THistoryFixture : TChargerFixture {
  explicit THistoryFixture(int versionCode = 6, int revisionMajor = 0,
                           const TParameters& charger = ChargerImage())
      : TChargerFixture(versionCode, revisionMajor, charger) {
    commands.SetHistory(&sink);
  }
  TRecordingSink sink;
};

TEST(HistoryRecording, AReadKeepsThePageItBrought) {
  THistoryFixture f;
  f.commands.ReadParametersAndShow();
  ASSERT_EQ(f.sink.entries.size(), 1u);
  const THistoryEntry& entry = f.sink.entries[0];
  EXPECT_EQ(entry.action, THistoryAction::read);
  EXPECT_EQ(entry.page, f.ChargerPage());
  EXPECT_EQ(entry.serial, 0x1234u);
  EXPECT_EQ(entry.chargerType, 1);
  EXPECT_EQ(entry.userNumber, "1234");
  EXPECT_EQ(entry.versionHundredths, 206);
  EXPECT_EQ(entry.revisionMajor, f.image.revisionMajor);
  EXPECT_TRUE(entry.time.empty());  // the store stamps it
}

// The set on show follows the parameter page's rules (a battery type beyond
// 16 on a type without options, phase 1 always with its load time limit); the
// history keeps what the charger holds.
TEST(HistoryRecording, AReadKeepsTheChargersBytesWhereTheShownSetDiffers) {
  TParameters charger = THistoryFixture::ChargerImage();
  ASSERT_LT(charger.ChargerTypeIndex(), kFirstTypeWithOptions);
  charger.page[PageOffset::batteryType] = 100;
  charger.page[PhaseOffset(0, PhaseByte::flags)] &=
      static_cast<std::uint8_t>(~PhaseFlag::loadTimeLimit);
  charger.UpdateChecks();
  THistoryFixture f(6, 0, charger);
  f.commands.ReadParametersAndShow();
  ASSERT_EQ(f.sink.entries.size(), 1u);
  EXPECT_EQ(f.sink.entries[0].page, f.ChargerPage());
  EXPECT_EQ(f.sink.entries[0].page, charger.page);
  EXPECT_EQ(f.image.page[PageOffset::batteryType], 15);
  EXPECT_NE(f.image.page[PhaseOffset(0, PhaseByte::flags)] & PhaseFlag::loadTimeLimit, 0);
}

TEST(HistoryRecording, ATransferKeepsTheUncheckedData) {
  TTempDir dir;
  TParameters charger = THistoryFixture::ChargerImage();
  charger.page[78] ^= 0x55;  // unsound calibration: transferred and kept all the same
  THistoryFixture f(6, 0, charger);
  f.ui.files = {dir.File("all")};
  ASSERT_TRUE(f.commands.TransferChargerDataToFile());
  ASSERT_EQ(f.sink.entries.size(), 1u);
  EXPECT_EQ(f.sink.entries[0].action, THistoryAction::transfer);
  EXPECT_EQ(f.sink.entries[0].page, charger.page);
}

// Every write that goes ahead, asked or reviewed, keeps what the charger held
// and then what it holds: its own counters, calibration and firmware with the
// written parameters, never the counters of the set's file.
TEST(HistoryRecording, AWriteKeepsWhatTheChargerHeldAndHolds) {
  for (const bool review : {false, true}) {
    SCOPED_TRACE(review ? "reviewed" : "asked");
    THistoryFixture f;
    f.image = SetToWrite();
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    f.commands.reviewBeforeWrite = review;
    const TPage before = f.ChargerPage();
    f.ui.yesNo = {true};
    ASSERT_TRUE(f.commands.WriteParametersToCharger());
    ASSERT_EQ(f.sink.entries.size(), 2u);
    EXPECT_EQ(f.sink.entries[0].action, THistoryAction::beforeWrite);
    EXPECT_EQ(f.sink.entries[0].page, before);
    const THistoryEntry& entry = f.sink.entries[1];
    EXPECT_EQ(entry.action, THistoryAction::write);
    EXPECT_EQ(entry.page, f.ChargerPage());
    EXPECT_EQ(entry.serial, 0x1234u);  // the charger's, not the set's
    // The firmware as the charger reported it, revision and all.
    EXPECT_EQ(entry.versionHundredths, 206);
    EXPECT_EQ(entry.revisionMajor, f.sink.entries[0].revisionMajor);
    EXPECT_NE(entry.revisionMajor, 255);
  }
}

TEST(HistoryRecording, AReviewedWriteKeepsWhatTheChargerHeldFirst) {
  for (const bool confirmed : {false, true}) {
    THistoryFixture f;
    f.image = SetToWrite();
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    f.monitor.rememberedSerial = 0x1234;
    f.commands.reviewBeforeWrite = true;
    const TPage before = f.ChargerPage();
    f.ui.yesNo = {confirmed};
    EXPECT_EQ(f.commands.WriteParametersToCharger(), confirmed);
    ASSERT_EQ(f.ui.reviews.size(), 1u);
    EXPECT_EQ(f.ui.questionKinds, std::vector{TQuestion::writeChanges});
    if (!confirmed) {
      // Cancelled: nothing written, nothing kept.
      EXPECT_TRUE(f.sink.entries.empty());
      EXPECT_EQ(f.ChargerPage(), before);
      continue;
    }
    ASSERT_EQ(f.sink.entries.size(), 2u);
    EXPECT_EQ(f.sink.entries[0].action, THistoryAction::beforeWrite);
    EXPECT_EQ(f.sink.entries[0].page, before);
    EXPECT_EQ(f.sink.entries[1].action, THistoryAction::write);
  }
}

TEST(HistoryRecording, FailedCommandsKeepNothing) {
  TTempDir dir;
  {
    SCOPED_TRACE("write cut off once started");
    THistoryFixture f;
    f.image = SetToWrite();
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    const TPage before = f.ChargerPage();
    // The line goes dead once the charger's type and calibration are read.
    std::size_t answered = 0;
    {
      THistoryFixture probe;
      probe.image = f.image;
      probe.commands.WriteConfirmedParameters();
      answered = probe.line.BytesRead();
    }
    f.line.CutAfter(answered - 20);
    EXPECT_FALSE(f.commands.WriteConfirmedParameters());
    // Something may have changed: what the charger held is kept, no write entry.
    ASSERT_EQ(f.sink.entries.size(), 1u);
    EXPECT_EQ(f.sink.entries[0].action, THistoryAction::beforeWrite);
    EXPECT_EQ(f.sink.entries[0].page, before);
  }
  {
    SCOPED_TRACE("read cut off");
    THistoryFixture f;
    f.line.CutAfter(40);
    EXPECT_FALSE(f.commands.ReadParametersFromCharger());
    EXPECT_TRUE(f.sink.entries.empty());
  }
  {
    SCOPED_TRACE("read of unsound data");
    TParameters charger = THistoryFixture::ChargerImage();
    charger.page[78] ^= 0x55;
    THistoryFixture f(6, 0, charger);
    EXPECT_FALSE(f.commands.ReadParametersFromCharger());
    EXPECT_TRUE(f.sink.entries.empty());
  }
  {
    SCOPED_TRACE("transfer not saved");
    THistoryFixture f;
    f.ui.files = {std::nullopt};
    EXPECT_FALSE(f.commands.TransferChargerDataToFile());
    f.ui.files = {dir.File("gone/none/x")};
    EXPECT_FALSE(f.commands.TransferChargerDataToFile());
    EXPECT_TRUE(f.sink.entries.empty());
  }
  {
    SCOPED_TRACE("write cut off before it started");
    THistoryFixture f;
    f.image = SetToWrite();
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    f.line.CutAfter(60);
    EXPECT_FALSE(f.commands.WriteConfirmedParameters());
    EXPECT_TRUE(f.sink.entries.empty());
  }
  // A write refused by any of its checks sends nothing and keeps nothing.
  const struct {
    const char* what;
    TParameters set;
    bool unsoundCalibration;
  } refusals[] = {
      {"another charger type", ValidImage(2, 1), false},
      {"no switch condition",
       [] {
         TParameters set = SetToWrite();
         set.page[PhaseOffset(1, PhaseByte::switchCondition)] = 0;
         set.UpdateChecks();
         return set;
       }(),
       false},
      {"unsound calibration in the charger", SetToWrite(), true},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    TParameters charger = THistoryFixture::ChargerImage();
    if (r.unsoundCalibration) charger.page[78] ^= 0x55;
    THistoryFixture f(6, 0, charger);
    f.image = r.set;
    f.image.versionCode = 6;
    f.image.versionHundredths = 206;
    EXPECT_FALSE(f.commands.WriteConfirmedParameters());
    EXPECT_EQ(f.ChargerPage(), charger.page);
    EXPECT_TRUE(f.sink.entries.empty());
  }
}

}  // namespace
