/*
 * Checks TParameters, the charger's parameter page and the values derived from it: defaults, the
 * phase count, the check bytes that UpdateChecks writes and Validate reads, calibration limits,
 * conversion of user values to counts, change tracking, conversion of older layouts and versions,
 * and the temperature code table. ValidImage from the fixture gives a page that validates, so each
 * test changes a few bytes and watches one method.
 */
#include <gtest/gtest.h>

#include "model/Parameters.h"
#include "model/Temperature.h"
#include "support/ImageFixture.h"

namespace {

TEST(Parameters, ConstructionDefaults) {
  TParameters image;
  EXPECT_EQ(image.restricted, 1);
  EXPECT_EQ(image.serviceAccess, 0);
  EXPECT_EQ(image.valid, 0);
  EXPECT_EQ(image.revisionMajor, 255);
  EXPECT_EQ(image.typeRecord, &CHARGER_TYPES[1]);
  EXPECT_EQ(image.Ki, 1.0f);
}

TEST(Parameters, CountPhasesFromTheLastPhaseBit) {
  const struct {
    int recordWithBit;  // -1: none of them
    int expected;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {-1, 5}};
  for (const auto& c : cases) {
    TParameters image;
    // A 0x80 in byte 0 of record k marks it as the last phase, giving k+1 phases; with no record
    // marked, all five count.
    if (c.recordWithBit >= 0) image.page[PhaseOffset(c.recordWithBit, 0)] = 0x80;
    image.CountPhases();
    EXPECT_EQ(image.phaseCount, c.expected) << c.recordWithBit;
  }
}

TEST(Parameters, UpdateChecksMarksUnusedRecordsSoTheyNeverPass) {
  TParameters image = ValidImage(1, 3);
  // With three phases, records 2 to 4 carry the last-phase bit.
  for (int i = 0; i < 5; ++i) EXPECT_EQ((image.page[PhaseOffset(i, 0)] & 0x80) != 0, i >= 2) << i;
  // Records 4 and 5 carry their XOR plus one.
  for (int i : {3, 4}) {
    // A record's check is 0xAC xored with page bytes 0 to 5 and record bytes 0 to 7, and it is
    // stored in record byte 8.
    std::uint8_t c = 0xAC;
    for (int k = 0; k <= 5; ++k) c ^= image.page[k];
    for (int k = 0; k <= 7; ++k) c ^= image.page[PhaseOffset(i, k)];
    EXPECT_EQ(image.page[PhaseOffset(i, 8)], static_cast<std::uint8_t>(c + 1));
  }
  EXPECT_EQ(image.Validate(), 0);
  EXPECT_EQ(image.phaseCount, 3);
}

TEST(Parameters, ValidateStopsAtTheFirstFailure) {
  const struct {
    const char* what;
    int offset;
    std::uint8_t value;
    int expected;
  } cases[] = {
      {"type 22", PageOffset::chargerType, 22, kUnsupportedType},
      {"calibration check", PageOffset::calibrationCheck, 0xAD, kBadCalibration},
      {"user value", PageOffset::maxVoltage, 201, kBadUserCheck},
      {"phase 2 record", PhaseOffset(1, PhaseByte::condition), 5, kBadPhaseCheck},
      {"general byte under every phase check", PageOffset::battTempMin, 99, kBadPhaseCheck},
      {"phase 5 beyond the count", PhaseOffset(4, PhaseByte::condition), 5, 0},
  };
  // In the last case record 4, the fifth phase, is not checked when only three phases are in use,
  // so Validate returns 0.
  for (const auto& c : cases) {
    TParameters image = ValidImage(1, 3);
    image.page[c.offset] = c.value;
    EXPECT_EQ(image.Validate(), c.expected) << c.what;
  }
  TParameters unsupported = ValidImage();
  unsupported.page[PageOffset::chargerType] = 22;
  unsupported.Validate();
  // An unsupported type falls back to record 0, and the serial number then reads "Invalid".
  EXPECT_EQ(unsupported.typeRecord, &CHARGER_TYPES[0]);
  EXPECT_EQ(unsupported.SerialNumberText(), "Invalid");
}

TEST(Parameters, CheckCalibrationRanges) {
  using enum TCalibration;
  const struct {
    int type;
    unsigned ki, ku;
    TCalibration expected;
  } cases[] = {
      {0, 0x8000, 0x8000, sound},  {21, 0x8000, 0x8000, sound},
      {19, 0x8000, 31785, badKu},  // Ku 0.97 below 1.0
      {20, 0x8000, 31785, sound},  {21, 0x8000, 31785, sound},
      {255, 0x8000, 31130, sound},                             // Ku 0.95 for an erased type byte
      {20, 0x8000, 31130, badKu},  {1, 28509, 0x8000, sound},  // Ki just above 0.87
      {1, 28508, 0x8000, badKi},                               // Ki just below
      {1, 37683, 0x8000, sound},                               // Ki just below 1.15
      {1, 37684, 0x8000, badKi},   {1, 0x8000, 36044, sound},  // Ku just below 1.1
      {1, 0x8000, 36045, badKu},
  };
  // 0x8000 stands for 1.0. Since 0.87 × 32768 = 28508.16, 28509 is the lowest Ki accepted; 1.15 ×
  // 32768 = 37683.2 and 1.1 × 32768 = 36044.8 set the upper bounds. Ku's lower bound depends on
  // the type: 19 needs 1.0, 20 and 21 accept 0.97 but not 0.95, and 255 accepts 0.95.
  for (const auto& c : cases) {
    TParameters image;
    auto& p = image.page;
    p[PageOffset::chargerType] = static_cast<std::uint8_t>(c.type);
    // Ki is stored high byte first at 74 and 75, Ku at 76 and 77; byte 78 is 0xAC xored with those
    // four bytes, so the checksum passes.
    p[74] = static_cast<std::uint8_t>(c.ki >> 8);
    p[75] = static_cast<std::uint8_t>(c.ki);
    p[76] = static_cast<std::uint8_t>(c.ku >> 8);
    p[77] = static_cast<std::uint8_t>(c.ku);
    p[78] = 0xAC ^ p[74] ^ p[75] ^ p[76] ^ p[77];
    EXPECT_EQ(image.CheckCalibration(), c.expected) << c.type << " " << c.ki << " " << c.ku;
    // Ki is taken from the page in every case, even when a bound fails.
    EXPECT_EQ(image.Ki, static_cast<float>(c.ki) / 32768.0f);
  }
  TParameters bad;
  bad.page[74] = 0x90;
  bad.page[76] = 0x80;
  bad.page[78] = 0x11;
  // With a wrong check byte, Ki and Ku both stay at 1.0.
  EXPECT_EQ(bad.CheckCalibration(), badChecksum);
  EXPECT_EQ(bad.Ki, 1.0f);
  EXPECT_EQ(bad.Ku, 1.0f);
}

TEST(Parameters, DeriveChargerValuesOfType1) {
  TParameters image = ValidImage(1, 1);
  auto& p = image.page;
  p[PageOffset::phaseMaxVoltage] = 180;  // 28.0 V
  p[PageOffset::phaseMaxCurrent] = 100;  // 10.0 A
  p[PageOffset::phaseMinCurrent] = 10;   // 1.0 A
  p[PageOffset::dropCompensation] = 10;  // 0.1 V
  p[PageOffset::restartVoltage] = 150;   // 25.0 V
  EXPECT_EQ(image.DeriveChargerValues(), std::nullopt);
  // 28.0 V divided by type 1's 0.13203125 V per count is 212.07, which gives 212.
  EXPECT_EQ(p[PhaseOffset(0, PhaseByte::maxVoltageCounts)], 212);
  EXPECT_EQ(p[PhaseOffset(0, PhaseByte::maxCurrentCounts)], 103);
  EXPECT_EQ(p[PhaseOffset(0, PhaseByte::minCurrentCounts)], 10);
  EXPECT_EQ(p[PageOffset::dropCompCounts], 2);
  EXPECT_EQ(p[PageOffset::restartVoltageCounts], 189);
  EXPECT_EQ(p[PageOffset::maxPowerHigh], 0x64);
  EXPECT_EQ(p[PageOffset::maxPowerLow], 0x9E);
  EXPECT_EQ(p[PageOffset::maxPowerCheck], 0xAF);
}

TEST(Parameters, RestartVoltageBelowZeroCodeIsDerivedAsSigned) {
  // Type #12 restarts from code -20 (20 V), kept as its low byte 236.
  TParameters image = ValidImage(11, 1);
  image.page[PageOffset::restartVoltage] = 236;
  // 236 read as a signed byte is -20, while 192 stays positive.
  EXPECT_EQ(image.RestartVoltageCode(), -20);
  image.DeriveChargerValues();
  // 20 / 0.2977 = 67.18, which gives 67.
  EXPECT_EQ(image.page[PageOffset::restartVoltageCounts], 67);  // 20 V / 0.2977 V
  image.page[PageOffset::restartVoltage] = 192;                 // the highest code, 73 V
  EXPECT_EQ(image.RestartVoltageCode(), 192);
}

TEST(Parameters, DeriveChargerValuesClampsCounts) {
  TParameters image = ValidImage(1, 2);
  auto& p = image.page;
  p[PageOffset::phaseMaxVoltage] = 50;       // 15 V: below 128 counts
  p[PageOffset::phaseMaxVoltage + 1] = 255;  // 35.5 V: above 249 counts
  p[PageOffset::phaseMaxCurrent] = 250;      // 25 A: above 215 counts
  p[PageOffset::maxVoltage] = 255;
  p[PageOffset::dropCompensation] = 255;
  // A phase that does not switch keeps its own temperature compensation byte.
  p[PhaseOffset(1, PhaseByte::switchCondition)] = 8;
  p[PhaseOffset(1, PhaseByte::minCurrentCounts)] = 7;
  image.DeriveChargerValues();
  // Voltage counts are clamped to 128..249 and current counts to at most 215; 15 V would fall
  // below 128 counts.
  EXPECT_EQ(p[PhaseOffset(0, PhaseByte::maxVoltageCounts)], 128);
  EXPECT_EQ(p[PhaseOffset(1, PhaseByte::maxVoltageCounts)], 249);
  EXPECT_EQ(p[PhaseOffset(0, PhaseByte::maxCurrentCounts)], 215);
  EXPECT_EQ(p[PageOffset::maxVoltageCounts], 249);
  EXPECT_EQ(p[PageOffset::dropCompCounts], 31);
  // With switchCondition 8 the minCurrentCounts byte holds temperature compensation and is left as
  // set.
  EXPECT_EQ(p[PhaseOffset(1, PhaseByte::minCurrentCounts)], 7);
}

TEST(Parameters, PowerOverflowIsReportedOnlyToNewerFirmware) {
  for (int versionCode : {5, 6}) {
    TParameters image = ValidImage(1, 1);
    image.Ki = 0.1f;  // a power product far above 50000
    image.versionCode = static_cast<std::uint8_t>(versionCode);
    const auto message = image.DeriveChargerValues();
    // For both versions, bytes 72 and 73 receive 0x2710 (10000) and byte 79 its check; only
    // version 6 also gets the message.
    EXPECT_EQ(image.page[72], 0x27);
    EXPECT_EQ(image.page[73], 0x10);
    EXPECT_EQ(image.page[79], 0x62);
    if (versionCode >= 6) {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(message->title, "Write parameters to charger");
      EXPECT_EQ(message->text, "Error during max. power calculation - contact Dravelion");
    } else {
      EXPECT_FALSE(message.has_value());
    }
  }
}

TEST(Parameters, SyncReferenceSetsButNeverClearsModified) {
  TParameters image = ValidImage();
  image.SyncReference();
  // modified is cleared after the first sync, so the results below come only from the later calls.
  image.modified = 0;
  EXPECT_EQ(image.SyncReference(), 0);
  image.page[100] ^= 1;
  EXPECT_EQ(image.SyncReference(), 1);
  // Once set, modified stays 1 even though the page now matches the reference.
  EXPECT_EQ(image.SyncReference(), 1);
  EXPECT_EQ(image.referenceCopy, image.page);
}

TEST(Parameters, PollChangedReportsChangesOfAValidPageOnce) {
  TParameters image = ValidImage();
  EXPECT_TRUE(image.PollChanged());
  EXPECT_FALSE(image.PollChanged());
  image.page[200] = 1;
  image.valid = 0;
  EXPECT_FALSE(image.PollChanged());  // the change is taken, but not reported
  image.valid = 1;
  // The change was taken while the page was invalid, so it is not reported later.
  EXPECT_FALSE(image.PollChanged());
}

TEST(Parameters, SerialNumberText) {
  const std::pair<unsigned, const char*> cases[] = {
      {0, "Invalid"}, {0xFFFF, "Invalid"}, {0x1234, "4660"}, {1, "1"}, {0xFFFE, "65534"}};
  for (const auto& [serial, text] : cases) {
    TParameters image = ValidImage();
    // The serial number is stored high byte first at 254 and 255; both 0 and 0xFFFF read as
    // "Invalid".
    image.page[254] = static_cast<std::uint8_t>(serial >> 8);
    image.page[255] = static_cast<std::uint8_t>(serial);
    EXPECT_EQ(image.SerialNumberText(), text);
  }
}

TEST(Parameters, HoursAndVoltages) {
  TParameters image = ValidImage();
  image.SetU16(192, 4530);
  image.page[202] = 0x10;
  image.page[203] = 0x0E;  // 3600 ticks
  // A 16-bit tick count at 192, at 1800 ticks per hour.
  EXPECT_DOUBLE_EQ(image.HoursFromTicks16(192), 4530 / 1800.0);
  // Bytes 202 and 203 read low byte first as 0x0E10 = 3600 ticks, and 3600 / 1800 = 2.0 hours.
  EXPECT_DOUBLE_EQ(image.HoursFromTicks32(202), 2.0);
  const TNumberFormat format;
  // The code is clamped to 100..230 before formatting, so 250 shows as 230's 33.00 and 20 as 100's
  // 20.00; 180 gives the 28.0 V seen above.
  EXPECT_EQ(image.FormatVoltageLimited(100, 230, 180, format), "28.00");
  EXPECT_EQ(image.FormatVoltageLimited(100, 230, 250, format), "33.00");
  EXPECT_EQ(image.FormatVoltageLimited(100, 230, 20, format), "20.00");
}

TEST(Parameters, ConvertOldLayoutCopiesTheTemperatureCompensation) {
  TParameters image = ValidImage(1, 3);
  image.page[10] = 9;
  image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;
  image.page[PhaseOffset(2, PhaseByte::switchCondition)] = 2;
  image.page[PhaseOffset(2, PhaseByte::minCurrentCounts)] = 33;
  image.UpdateChecks();
  // The phase with switchCondition 8 gets page byte 10's value 9 as its minCurrentCounts, the one
  // with switchCondition 2 keeps 33, and the checks are rewritten so the page validates.
  image.ConvertOldLayout();
  EXPECT_EQ(image.page[PhaseOffset(1, PhaseByte::minCurrentCounts)], 9);
  EXPECT_EQ(image.page[PhaseOffset(2, PhaseByte::minCurrentCounts)], 33);
  EXPECT_EQ(image.Validate(), 0);
}

TEST(Parameters, ConvertOlderGenerationGivesAPageThatValidates) {
  TParameters image = ValidImage(1, 2);
  for (int i = 0; i < 5; ++i) image.page[PhaseOffset(i, 0)] &= ~0x10;
  image.page[244] = image.page[245] = image.page[247] = 0x5A;
  image.page[246] = 0x77;
  // Sets bit 0x10 in byte 0 of every record, zeroes bytes 244, 245 and 247, and keeps byte 246.
  image.ConvertOlderGeneration();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(image.page[PhaseOffset(i, 0)] & 0x10);
  EXPECT_EQ(image.page[244] | image.page[245] | image.page[247], 0);
  EXPECT_EQ(image.page[246], 0x77);
  EXPECT_EQ(image.Validate(), 0);
}

TEST(Parameters, VersionFromFile) {
  const struct {
    std::uint8_t hundredths, major;
    std::uint8_t expectedMajor, expectedCode;
  } cases[] = {
      {204, 3, 255, 4}, {205, 3, 3, 5}, {206, 1, 1, 6}, {255, 3, 255, 55}, {200, 9, 255, 0}};
  // In these cases versionCode is hundredths minus 200; the major from the file is kept only for
  // 205 and 206 and is otherwise 255.
  for (const auto& c : cases) {
    TParameters image;
    image.SetVersionFromFile(c.hundredths, c.major, 7);
    EXPECT_EQ(image.revisionMajor, c.expectedMajor) << int{c.hundredths};
    EXPECT_EQ(image.versionCode, c.expectedCode) << int{c.hundredths};
    EXPECT_EQ(image.revisionMinor, 7);
  }
}

TEST(Temperature, CodesOfTemperatures) {
  const std::pair<double, int> cases[] = {{20, 119}, {19, 119}, {-20, 97},  {-21, 97},
                                          {-50, 86}, {72, 144}, {100, 144}, {-40, 87}};
  // 19 and 20 share code 119, -20 and -21 share 97, and everything from 72 up gives 144.
  for (const auto& [celsius, code] : cases) EXPECT_EQ(TemperatureCode(celsius), code) << celsius;
  EXPECT_EQ(TemperatureOfCode(119), 19);
  EXPECT_EQ(TemperatureOfCode(87), -40);
  EXPECT_EQ(TemperatureOfCode(144), 72);
  EXPECT_EQ(TemperatureOfCode(0), -40);  // a stray byte never reads outside the table
  // The highest code maps to the table's top entry, 72.
  EXPECT_EQ(TemperatureOfCode(255), 72);
}

}  // namespace
