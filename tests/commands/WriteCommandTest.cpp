/*
 * Tests the write to the charger through a scripted line and a scripted person. Each test sets a
 * fixture's image to the set to write, lets WriteParametersToCharger ask first or calls
 * WriteConfirmedParameters directly, then compares the charger's page byte by byte with
 * IntendedPage or with the page from before. Refused writes are checked to send nothing: the bytes
 * written match the line's count from before, or a fixture that only read the charger's identity.
 * Messages, questions, progress and the modified flag show what the person was told.
 */
#include <gtest/gtest.h>

#include "ChargerFixture.h"
#include "editor/fields/LimitCheck.h"
#include "support/WriteFixture.h"

namespace {

TEST(WriteCommand, WritesTheParametersAndOnlyThem) {
  // Firmware 5 gets three bytes fewer than 6: bytes 72, 73 and 79 are written only above version
  // 5, as the loop at 684 checks.
  for (int versionCode : {5, 6}) {
    TChargerFixture f(versionCode);
    f.image = SetToWrite();
    f.image.versionCode = static_cast<std::uint8_t>(versionCode);
    f.image.versionHundredths = static_cast<std::uint8_t>(200 + versionCode);
    f.monitor.rememberedSerial = 0x1234;
    const TPageBuffer before = f.ChargerPage();
    f.ui.yesNo = {true};
    ASSERT_TRUE(f.commands.WriteParametersToCharger()) << versionCode;
    // 4660 is the remembered serial 0x1234 in decimal.
    EXPECT_EQ(f.ui.questions.at(0),
              (TMessage{"Write parameters to charger", "Write the parameters to charger 4660?"}));
    EXPECT_EQ(f.ui.questionKinds.at(0), TQuestion::writeParameters);

    const auto& charger = f.ChargerPage();
    const TPage intended = IntendedPage(SetToWrite(), before, versionCode, 1234);
    // Bytes 0 to 71 are the parameters proper, compared with what IntendedPage derives for this
    // firmware and the number 1234.
    for (int i = 0; i < 72; ++i) EXPECT_EQ(charger[i], intended[i]) << i;
    for (int i : {72, 73, 79})
      EXPECT_EQ(charger[i], versionCode > 5 ? intended[i] : before[i]) << i;
    EXPECT_EQ(charger[PageOffset::restartDays], 9);
    EXPECT_EQ(charger[PageOffset::batteryType], 3);
    EXPECT_EQ(charger[PageOffset::restartVoltageCounts], intended[246]);
    EXPECT_EQ(charger[PageOffset::firstPhaseCount], 0);
    // 1234 is 0x4D2, so the byte holds 0xD2.
    EXPECT_EQ(charger[PageOffset::modifiedBy], 1234 & 0xFF);
    // The calibration bytes 74 to 78 and the counters from 80 to 241 must come through the write
    // untouched.
    for (int i = 74; i <= 78; ++i) EXPECT_EQ(charger[i], before[i]) << i;
    for (int i = 80; i <= 241; ++i) EXPECT_EQ(charger[i], before[i]) << i;
    for (int i : {244, 245, 247, 249, 250, 252, 253, 254, 255})
      EXPECT_EQ(charger[i], before[i]) << i;

    // Every byte moved shows on the bar: 83 bytes, or 86 with the power limit.
    const int bytes = versionCode > 5 ? 86 : 83;
    EXPECT_EQ(f.ui.progress.front(),
              "show " + std::to_string(bytes) + " Writing parameters to the charger");
    EXPECT_EQ(std::count(f.ui.progress.begin(), f.ui.progress.end(), "step"), 2 * bytes);
    EXPECT_EQ(f.image.modified, 0);
    // The serial is stored high byte first: 0x1234 gives 0x12 at 254 and 0x34 at 255.
    EXPECT_EQ(f.image.page[254], 0x12);  // the connected charger's serial number
    EXPECT_EQ(f.image.page[255], 0x34);
    EXPECT_TRUE(f.session.monitor.Running());
    EXPECT_TRUE(f.ui.messages.empty());
  }
}

TEST(WriteCommand, AChargerOfAnotherTypeGetsNothing) {
  TChargerFixture f(6);
  f.image = SetToWrite();
  // The set is made for type index 2, shown as #3, while the fixture's charger is type index 1,
  // shown as #2; the type is read before the refusal, so the bar is shown and hidden.
  f.image.page[PageOffset::chargerType] = 2;
  f.image.SelectTypeRecord();
  f.image.UpdateChecks();
  const TPageBuffer before = f.ChargerPage();
  const TPage image = f.image.page;
  EXPECT_FALSE(f.commands.WriteConfirmedParameters());
  EXPECT_EQ(f.ChargerPage(), before);
  EXPECT_EQ(f.image.page, image);
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0].title, "Write parameters to charger");
  EXPECT_EQ(f.ui.messages[0].text,
            "Bad charger type #. You are trying to send the parameters\nfor charger #3= TC-102 24V "
            "20A to the \ncharger #2= TC-101 24V 17A!\nPlease select the proper charger type and "
            "review\nthe parameter values before sending them to the charger.");
  EXPECT_EQ(f.ui.progress.back(), "hide");
}

TEST(WriteCommand, UnsoundCalibrationInTheChargerStopsTheWrite) {
  TParameters charger = TChargerFixture::ChargerImage();
  // Flipping one bit of the check byte is enough for the check over 74 to 78 to fail.
  charger.page[78] ^= 0x01;
  TChargerFixture f(6, 0, charger);
  f.image = SetToWrite();
  EXPECT_FALSE(f.commands.WriteConfirmedParameters());
  ASSERT_EQ(f.ui.messages.size(), 2u);
  // The message comes twice: once from reading the calibration and once from the write it stops.
  EXPECT_EQ(f.ui.messages[0], (TMessage{"", "Bad calibration data checksum"}));
  EXPECT_EQ(f.ui.messages[1],
            (TMessage{"Write parameters to charger", "Bad calibration data checksum"}));
  EXPECT_EQ(f.ChargerPage(), charger.page);
  // Even a refused write takes the charger's own calibration into the image.
  for (int i = 74; i <= 78; ++i)
    EXPECT_EQ(f.image.page[i], charger.page[i]);  // taken from the charger
}

TEST(WriteCommand, ALostLineSaysWhichStepFailed) {
  const struct {
    std::size_t cutAfter;
    std::string text;
  } cases[] = {{2, "Read error"},
               {60, std::string("Write error") + kIncompleteSet},
               {400, std::string("Write error") + kIncompleteSet}};
  for (const auto& c : cases) {
    TChargerFixture f(6);
    f.image = SetToWrite();
    f.image.modified = 1;
    f.line.CutAfter(c.cutAfter);
    EXPECT_FALSE(f.commands.WriteConfirmedParameters());
    EXPECT_EQ(f.ui.messages.back(), (TMessage{"Write parameters to charger", c.text}))
        << c.cutAfter;
    EXPECT_EQ(f.image.modified, 1);
    EXPECT_TRUE(f.session.monitor.Running());
  }
}

TEST(WriteCommand, NothingWithoutAValidSetOrAYes) {
  TChargerFixture f;
  const TPageBuffer before = f.ChargerPage();
  // With no valid set the write gives up before reaching the line.
  EXPECT_FALSE(f.commands.WriteConfirmedParameters());  // no valid set
  f.image = SetToWrite();
  f.ui.yesNo = {false};
  EXPECT_FALSE(f.commands.WriteParametersToCharger());
  EXPECT_EQ(f.ChargerPage(), before);
  // The fixture's select and the read of the charger's identity only.
  TChargerFixture identity;
  identity.commands.ReadChargerIdentity();
  // A refused question still costs the identity read that the question's serial comes from, and
  // nothing more.
  EXPECT_EQ(f.line.BytesWritten(), identity.line.BytesWritten());
}

}  // namespace

namespace {

// The checks before a write: nothing reaches the line unless the person agrees
// to a limited set, and no phase in use may lack a switch condition.
TEST(WriteCommand, APhaseWithoutSwitchConditionStopsTheWriteBeforeAnyByte) {
  TChargerFixture f(6);
  f.image = SetToWrite();
  // Phase index 1 is reported as Phase 2 in the message.
  f.image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 3;  // shown "??"
  const std::size_t sent = f.line.BytesWritten();
  EXPECT_FALSE(f.commands.WriteConfirmedParameters());
  EXPECT_EQ(f.line.BytesWritten(), sent);
  ASSERT_EQ(f.ui.messages.size(), 1u);
  EXPECT_EQ(f.ui.messages[0],
            (TMessage{"Write parameters to charger",
                      "Phase 2 has no valid switch condition (\"??\").\nChoose one under \"Switch "
                      "phases at\" before writing the parameters to the charger."}));
  // Leftovers beyond the phase count are not sent and do not count.
  f.ui.messages.clear();
  f.image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 1;
  f.image.page[PhaseOffset(4, PhaseByte::switchCondition)] = 0;
  // Index 4 lies beyond the set's phases in use, so its empty switch condition does not stop the
  // write.
  EXPECT_TRUE(f.commands.WriteConfirmedParameters());
}

TEST(WriteCommand, ALimitedSetIsWrittenOnlyWhenThePersonAgrees) {
  for (const bool agree : {false, true}) {
    TChargerFixture f(6);
    f.image = SetToWrite();
    // The byte counts tenths of an ampere: 200 is shown as 20.00 A and limited to 170, shown as
    // 17.00 A.
    f.image.page[PageOffset::phaseMaxCurrent] = 200;  // above the type's 17 A
    const TPageBuffer before = f.ChargerPage();
    const std::size_t sent = f.line.BytesWritten();
    f.ui.yesNo = {agree};
    EXPECT_EQ(f.commands.WriteConfirmedParameters(), agree);
    ASSERT_GE(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text,
              std::string(kLimitedMessage) + "\n\nPhase 1 Max. charg. current [A]: 20.00 -> 17.00");
    EXPECT_EQ(f.ui.questions.at(0), (TMessage{"Write parameters to charger",
                                              "Write the limited parameters to the charger?"}));
    EXPECT_EQ(f.ui.questionKinds.at(0), TQuestion::writeLimitedSet);
    // The limit is applied to the image before the question, whatever the answer.
    EXPECT_EQ(f.image.page[PageOffset::phaseMaxCurrent], 170);  // the page shows the limited set
    if (!agree) {
      EXPECT_EQ(f.line.BytesWritten(), sent);
      EXPECT_EQ(f.ChargerPage(), before);
      EXPECT_EQ(f.image.modified, 1);
    } else {
      EXPECT_EQ(f.ChargerPage()[PageOffset::phaseMaxCurrent], 170);
    }
  }
}

}  // namespace
