/*
 * Checks the charger time and error counter report that CounterReportText builds from a parameter
 * image, the user number and a number format, and the ErrorText lookup behind its error section.
 * WorkedCharger sets firmware codes, phase counts and times, starts per voltage band and error
 * counts in the page. The first test compares the complete text, and the others search for single
 * lines while varying one input. Phase times are counts of 2-second ticks, and voltage band limits
 * are derived from the type record, the calibration Ku and the discharge bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"
#include "reports/CounterReport.h"
#include "reports/ErrorText.h"

namespace {

const TNumberFormat kPlain;  // "." and ","

// Type 2 as the charger reports it after three chargings.
TParameters WorkedCharger() {
  // Starts from the fixture's type 2 image: serial 1234, every counter zero.
  TParameters image = ReportImage();
  auto& p = image.page;
  // versionCode 5 prints as firmware 2.05, and major 1 with minor 5 as revision 1.005.
  image.versionCode = 5;
  image.revisionMajor = 1;
  image.revisionMinor = 5;
  // Printed as "#189"; passed as the user number in the first test, 189 also makes the first-phase
  // line appear.
  p[PageOffset::modifiedBy] = 189;
  p[PageOffset::firstPhaseCount] = 7;
  // 167 + 3.5 = 170.5 counts x 0.13203125 V gives 22.51 V for the first limit; each band is 4
  // counts wide, so the last limit is 170.5 + 14 x 4 = 226.5 counts, 29.91 V.
  p[PageOffset::dischargeFromCounts] = 167;  // bands from 170.5 x 0.13203125 V
  // The 16 band counters are 16-bit words two bytes apart; 23 + 4 + 120 + 2 = 149, the printed
  // total number of charging starts.
  image.SetU16(PageOffset::startsByVoltage, 23);
  image.SetU16(PageOffset::startsByVoltage + 2 * 1, 4);
  image.SetU16(PageOffset::startsByVoltage + 2 * 5, 120);
  image.SetU16(PageOffset::startsByVoltage + 2 * 15, 2);
  // Completed-charging counts are 16-bit words, one per phase.
  image.SetU16(PageOffset::phaseCompleted, 3);
  image.SetU16(PageOffset::phaseCompleted + 2, 3);
  image.SetU16(PageOffset::phaseCompleted + 4, 1);
  // Total phase times are 32-bit tick counts written low word first by SetU32; 21810 ticks of 2 s
  // are 43620 s, 12:07.
  SetU32(image, PageOffset::phaseTotalTime, 21810);     // 12 h 7 min
  SetU32(image, PageOffset::phaseTotalTime + 4, 4530);  // 2 h 31 min
  // Within 30 s of a whole hour, so it prints as 3:00.
  SetU32(image, PageOffset::phaseTotalTime + 8, 5399);  // 2 h 59 min 58 s
  // Last phase times are 16-bit tick counts; 900 ticks print as 0:30.
  image.SetU16(PageOffset::phaseLastTime, 4530);
  image.SetU16(PageOffset::phaseLastTime + 2, 5325);  // 2 h 57 min 30 s
  image.SetU16(PageOffset::phaseLastTime + 4, 900);
  // Error count bytes start at 0 for error #1, so +1 is #2, +11 is #12 and +13 is #14; 255 fills
  // the three-character count column.
  p[PageOffset::errorCount + 1] = 1;
  p[PageOffset::errorCount + 11] = 5;
  p[PageOffset::errorCount + 13] = 255;
  return image;
}

TEST(CounterReport, WholeReportOfAWorkedCharger) {
  const std::string expected =
      "CHARGER TIME AND ERROR COUNTERS\n"
      "\n"
      "Charger serial number: 1234\n"
      "Charger type: #2 = TC-101 24V 17A\n"
      "\n"
      "Charger firmware version: 2.05, revision: 1.005\n"
      "\n"
      "Parameters modified by: #189\n"
      "\n"
      "Number of completed first phases: 7\n"
      "Total number of charging starts: 149\n"
      "\n"
      "Phase  Completed chargings  Total time [h:min]     Last charging [h:min]\n"
      "  1              3               12:07                  2:31\n"
      "  2              3                2:31                  2:57\n"
      "  3              1                3:00                  0:30\n"
      "  4              0                0:00                  0:00\n"
      "  5              0                0:00                  0:00\n"
      "\n"
      "\n"
      "Number of charging starts accordingly to the state of battery voltage\n"
      "        Ub <= 22.51:  23\n"
      "22.51 < Ub <= 23.04:   4\n"
      "23.04 < Ub <= 23.57:   0\n"
      "23.57 < Ub <= 24.10:   0\n"
      "24.10 < Ub <= 24.62:   0\n"
      "24.62 < Ub <= 25.15: 120\n"
      "25.15 < Ub <= 25.68:   0\n"
      "25.68 < Ub <= 26.21:   0\n"
      "26.21 < Ub <= 26.74:   0\n"
      "26.74 < Ub <= 27.26:   0\n"
      "27.26 < Ub <= 27.79:   0\n"
      "27.79 < Ub <= 28.32:   0\n"
      "28.32 < Ub <= 28.85:   0\n"
      "28.85 < Ub <= 29.38:   0\n"
      "29.38 < Ub <= 29.91:   0\n"
      "        Ub >  29.91:   2\n"
      "\n"
      "CHARGER ERROR COUNTERS\n"
      "\n"
      "  0 x #1  \"Charger temperature sensor failure\"\n"
      "  1 x #2  \"Charging time-out\"\n"
      "  0 x #3  \"Battery temperature sensor failure\"\n"
      "  0 x #4  \"Charger heat sink temperature too high\"\n"
      "  0 x #5  \"Battery voltage too high at start\"\n"
      "  0 x #6  \"Battery temperature too low during charging\"\n"
      "  0 x #7  \"Battery temperature too high during charging\"\n"
      "  0 x #8  \"Charger disconnected from battery during charging\"\n"
      "  0 x #9  \"Bad parameter checksum\"\n"
      "  0 x #10 \"Bad current measurement offset value\"\n"
      "  0 x #11 \"Bad parameter or working variable value\"\n"
      "  5 x #12 \"Current does not start to flow\"\n"
      "  0 x #13 \"Charging current too high (current limiting problem)\"\n"
      "255 x #14 \"Charging current too high (current control problem)\"\n"
      "\n"
      "COMMENT:\n"
      "   Specific error description may vary depending on the exact charger model.\n"
      "   Consult your charger manual.\n";
  // With "189" as the user number the first-phase count line is included.
  EXPECT_EQ(CounterReportText(WorkedCharger(), "189", kPlain), expected);
}

TEST(CounterReport, FirmwareVersionAndRevision) {
  const struct {
    std::uint8_t code, major, minor;
    const char* expected;
  } cases[] = {
      {5, 1, 5, "\nCharger firmware version: 2.05, revision: 1.005\n\n"},
      {5, 255, 5, "\nCharger firmware version: 2.05\n\n"},
      {0, 0, 0, "\nCharger firmware version: 2.00, revision: 0.000\n\n"},
      {12, 2, 123, "\nCharger firmware version: 2.12, revision: 2.123\n\n"},
      {255, 255, 0, "\nCharger firmware version: 4.55\n\n"},
  };
  // The version prints as 2 plus code / 100, so 12 gives 2.12 and 255 gives 4.55; a major revision
  // of 255 drops the revision part whatever the minor.
  for (const auto& c : cases) {
    TParameters image = ReportImage();
    image.versionCode = c.code;
    image.revisionMajor = c.major;
    image.revisionMinor = c.minor;
    EXPECT_NE(CounterReportText(image, "1", kPlain).find(c.expected), std::string::npos)
        << int{c.code} << " " << int{c.major};
  }
}

TEST(CounterReport, FirstPhaseCountOnlyForTheFactoryAndTheDamagedUserNumber) {
  TParameters image = ReportImage();
  image.page[PageOffset::modifiedBy] = 12;
  image.page[PageOffset::firstPhaseCount] = 42;
  const struct {
    const char* userNumber;
    bool shown;
  } cases[] = {{"189", true}, {"0", true},   {"1", false},  {"1890", false},
               {"18", false}, {"00", false}, {" 0", false}, {"", false}};
  // Only exactly "189" and "0", the value a damaged configuration line reads as, show the line;
  // near misses such as "00", " 0" or "1890" do not.
  for (const auto& c : cases) {
    // Both snippets start at "#12" from modifiedBy, so each also checks that the line sits between
    // the modified-by line and the total.
    const std::string withLine =
        "#12\n\nNumber of completed first phases: 42\nTotal number of charging starts: 0\n";
    const std::string withoutLine = "#12\n\nTotal number of charging starts: 0\n";
    const std::string text = CounterReportText(image, c.userNumber, kPlain);
    EXPECT_NE(text.find(c.shown ? withLine : withoutLine), std::string::npos) << c.userNumber;
  }
}

TEST(CounterReport, UnsupportedTypeUsesThePlaceholderRecord) {
  TParameters image = ReportImage();
  // A type byte of 255 selects no table type; the report then prints "#256 = ---" and the serial
  // number as "Invalid".
  image.page[PageOffset::chargerType] = 255;
  image.SelectTypeRecord();
  // For this type the first band comes from dischargeFrom, while dischargeFromCounts stays 0.
  image.page[PageOffset::dischargeFrom] = 100;
  const std::string text = CounterReportText(image, "1", kPlain);
  EXPECT_NE(text.find("Charger serial number: Invalid\nCharger type: #256 = ---\n"),
            std::string::npos);
  // Types from 20 on: (dischargeFrom + V0) x Vs = 200 x 0.1 V.
  EXPECT_NE(text.find("\n        Ub <= 20.00:   0\n"), std::string::npos);
}

// The first and the last band of a type, with the person's number format.
TEST(CounterReport, VoltageBandsFollowTheTypesFormula) {
  // A copy of table index 1 with 0.2 V per count, so the band limits come out round.
  static TChargerType fifthVoltType = CHARGER_TYPES[1];
  fifthVoltType.voltsPerCount = 0.2f;
  const TNumberFormat german{",", "."};
  const struct {
    const char* what;
    int type;
    const TChargerType* record;  // nullptr: the table's
    float Ku;
    const TNumberFormat& format;
    const char* first;
    const char* last;
  } cases[] = {
      // (109 + 3.5) x 0.2 V, widths of 4 x 0.2 V
      {"counts", 1, &fifthVoltType, 1.0f, kPlain, "        Ub <= 22.50:  23\n",
       "        Ub >  33.70:   0\n"},
      {"counts and Ku", 1, &fifthVoltType, 1.1f, kPlain, "        Ub <= 24.75:  23\n",
       "        Ub >  37.07:   0\n"},
      {"decimal comma", 1, &fifthVoltType, 1.0f, german, "        Ub <= 22,50:  23\n",
       "        Ub >  33,70:   0\n"},
      // Index 19, the last one counted from the charger value: (109 + 3.5) x 0.13330078 V
      {"index 19", 19, nullptr, 1.0f, kPlain, "        Ub <= 15.00:  23\n",
       "        Ub >  22.46:   0\n"},
      // Index 20 on: (dischargeFrom + V0) x Vs = 200 x 0.2 V, widths of Vc x 32 / 15 with no Ku
      {"index 20", 20, nullptr, 1.1f, kPlain, "        Ub <= 40.00:  23\n",
       "        Ub >  47.35:   0\n"},
  };
  for (const auto& c : cases) {
    TParameters image = ReportImage();
    image.page[PageOffset::chargerType] = static_cast<std::uint8_t>(c.type);
    image.SelectTypeRecord();
    // A non-null record replaces the one SelectTypeRecord chose; nullptr cases keep the type the
    // page selects.
    if (c.record) image.typeRecord = c.record;
    // Ku multiplies the limits of the types below 20: 22.50 x 1.1 = 24.75 and 33.70 x 1.1 = 37.07,
    // while the index 20 case keeps 200 x 0.2 = 40.00 despite Ku 1.1.
    image.Ku = c.Ku;
    // Both discharge bytes are set in every case, so each case shows which one its type reads: 109
    // counts below index 20, 100 from index 20 on.
    image.page[PageOffset::dischargeFromCounts] = 109;
    image.page[PageOffset::dischargeFrom] = 100;
    image.SetU16(PageOffset::startsByVoltage, 23);
    const std::string text = CounterReportText(image, "1", c.format);
    EXPECT_NE(text.find(c.first), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find(c.last), std::string::npos) << c.what << "\n" << text;
  }
}

TEST(CounterReport, AllCountersZero) {
  const std::string text = CounterReportText(ReportImage(), "1", kPlain);
  EXPECT_NE(text.find("Total number of charging starts: 0\n"), std::string::npos);
  EXPECT_NE(text.find("  5              0                0:00                  0:00\n"),
            std::string::npos);
  // ":   0\n" ends only the zero band lines and "\n  0 x #" begins only zero error lines, so the
  // counts cover all 16 bands and all 14 errors.
  std::size_t bandLines = 0, errorLines = 0;
  for (std::size_t pos = 0; (pos = text.find(":   0\n", pos)) != std::string::npos; ++pos)
    ++bandLines;
  for (std::size_t pos = 0; (pos = text.find("\n  0 x #", pos)) != std::string::npos; ++pos)
    ++errorLines;
  EXPECT_EQ(bandLines, 16u);
  EXPECT_EQ(errorLines, 14u);
  // Error #9 keeps two spaces after its number so the texts line up with #10 to #14.
  EXPECT_NE(text.find("\n  0 x #9  \"Bad parameter checksum\"\n"), std::string::npos);
}

TEST(CounterReport, ErrorTexts) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {1, "Charger temperature sensor failure"},
      {9, "Bad parameter checksum"},
      {14, "Charging current too high (current control problem)"},
      {0, ""},
      {15, ""},
      {-1, ""},
  };
  // Texts exist for 1 to 14; 0, 15 and -1 give an empty string.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

}  // namespace
