/*
 * Checks the Ah report text that AhReportText builds from a parameter image, a nominal capacity
 * and a number format. Each test starts from the fixture's ReportImage and sets raw ring entries,
 * the ring index byte and the three-byte total in the image's page. It then looks for whole lines
 * in the returned text. Raw values are chosen so the scaled Ah figures come out round under a 0.1
 * A charger type built here from the table's second record.
 */
#include <gtest/gtest.h>

#include <string>

#include "ReportFixture.h"
#include "reports/AhReport.h"
#include "reports/NominalCapacity.h"

namespace {

const TNumberFormat kPlain;  // "." and ","

// 0.1 A per current count: a raw charge r is r / 256 x 3.6408888... Ah.
const TChargerType kTenthAmpType = [] {
  // Copied from table index 1, which the report names as type #2; only the name and the current
  // scale change.
  TChargerType type = CHARGER_TYPES[1];
  type.name = "TC-TEST 0.1 A";
  type.ampsPerCount = 0.1f;
  return type;
}();

TParameters TenthAmpImage() {
  TParameters image = ReportImage();
  // Points the image at the local type record instead of one selected by the page's charger-type
  // byte, so the report scales by 0.1 A per count.
  image.typeRecord = &kTenthAmpType;
  return image;
}

void SetRingEntry(TParameters& image, int offset, unsigned raw) {
  // Ring entries are 16-bit values written with SetU16 at byte offsets from ahRing, so entry
  // offsets are even, from 0 to 62.
  image.SetU16(PageOffset::ahRing + offset, raw);
}

TEST(AhReport, WholeReport) {
  TParameters image = TenthAmpImage();
  // Index 0x08 puts the newest entry at offset 8 (bits one to five give 4, times two bytes); older
  // entries step back 2 bytes and wrap from offset 0 to 62, which is why offset 62 is the sixth
  // entry.
  image.page[PageOffset::ahRingIndex] = 0x08;
  SetRingEntry(image, 8, 14080);  // newest
  SetRingEntry(image, 6, 7040);
  SetRingEntry(image, 4, 256);
  SetRingEntry(image, 0, 1);
  SetRingEntry(image, 62, 65535);
  // All three total bytes at 0xFF give 16777215 counts; the same r / 256 x 3.6408888 rule gives
  // 238,609.30 Ah.
  image.page[PageOffset::ahTotal] = 0xFF;
  image.page[PageOffset::ahTotal + 1] = 0xFF;
  image.page[PageOffset::ahTotal + 2] = 0xFF;
  // 14080 / 256 = 55, times 3.6408888 is 200.25 Ah, and 200.25 / 80 is 250.3% of the capacity;
  // 7040 gives 100.12, 256 gives 3.64, 1 gives 0.01 and 65535 gives 932.05.
  const std::string expected =
      "            Ah Counters in the Charger\n"
      "\n"
      "Charger serial number: 1234\n"
      "Charger type: #2 = TC-TEST 0.1 A\n"
      "\n"
      "Total Ah:238,609.30\n"
      "\n"
      "Ah counters for the last 32 chargings\n"
      " 1: 200.25 Ah\t250.3%\n"
      " 2: 100.12 Ah\t125.2%\n"
      " 3:   3.64 Ah\t  4.6%\n"
      " 4:   0.00 Ah\t  0.0%\n"
      " 5:   0.01 Ah\t  0.0%\n"
      " 6: 932.05 Ah\t1165.1%\n"
      " 7:   0.00 Ah\t  0.0%\n"
      " 8:   0.00 Ah\t  0.0%\n"
      " 9:   0.00 Ah\t  0.0%\n"
      "10:   0.00 Ah\t  0.0%\n"
      "11:   0.00 Ah\t  0.0%\n"
      "12:   0.00 Ah\t  0.0%\n"
      "13:   0.00 Ah\t  0.0%\n"
      "14:   0.00 Ah\t  0.0%\n"
      "15:   0.00 Ah\t  0.0%\n"
      "16:   0.00 Ah\t  0.0%\n"
      "17:   0.00 Ah\t  0.0%\n"
      "18:   0.00 Ah\t  0.0%\n"
      "19:   0.00 Ah\t  0.0%\n"
      "20:   0.00 Ah\t  0.0%\n"
      "21:   0.00 Ah\t  0.0%\n"
      "22:   0.00 Ah\t  0.0%\n"
      "23:   0.00 Ah\t  0.0%\n"
      "24:   0.00 Ah\t  0.0%\n"
      "25:   0.00 Ah\t  0.0%\n"
      "26:   0.00 Ah\t  0.0%\n"
      "27:   0.00 Ah\t  0.0%\n"
      "28:   0.00 Ah\t  0.0%\n"
      "29:   0.00 Ah\t  0.0%\n"
      "30:   0.00 Ah\t  0.0%\n"
      "31:   0.00 Ah\t  0.0%\n"
      "32:   0.00 Ah\t  0.0%\n"
      "       1 - last charging, 2 - the last but one, ...";
  EXPECT_EQ(AhReportText(image, 80, kPlain), expected);
}

TEST(AhReport, EntryLineFromRawChargeCalibrationAndCapacity) {
  const struct {
    float Ki;
    double capacity;
    const char* line;
  } cases[] = {
      {1.0f, 80, "\n 1: 200.25 Ah\t250.3%\n"},
      {0.5f, 80, "\n 1: 100.12 Ah\t125.2%\n"},
      {1.0f, 0, "\n 1: 200.25 Ah\n"},
      {1.0f, -80, "\n 1: 200.25 Ah\t-250.3%\n"},
  };
  // A capacity of 0 drops the tab and percentage, while a negative capacity still prints the
  // column, with a minus sign.
  for (const auto& c : cases) {
    TParameters image = TenthAmpImage();
    // Ki scales the Ah figure: 0.5 halves 200.25 to 100.12, and the percentage halves with it.
    image.Ki = c.Ki;
    SetRingEntry(image, 0, 14080);
    EXPECT_NE(AhReportText(image, c.capacity, kPlain).find(c.line), std::string::npos)
        << c.Ki << " " << c.capacity;
  }
}

TEST(AhReport, RingNewestFirstFromBitsOneToFiveOfTheIndex) {
  const struct {
    std::uint8_t index;
    int entry;
    int offset;
  } cases[] = {
      {0x00, 1, 0}, {0x00, 2, 62}, {0x00, 32, 2}, {0x47, 1, 6},
      {0x47, 2, 4}, {0x47, 5, 62}, {0x3E, 1, 62}, {0xC1, 1, 0},
  };
  for (const auto& c : cases) {
    TParameters image = TenthAmpImage();
    // 0x47 gives 3 (offset 6) and 0xC1 gives 0 (offset 0), so bit 0 and bits 6 and 7 are ignored;
    // 0x3E gives 31, the last slot at offset 62.
    image.page[PageOffset::ahRingIndex] = c.index;
    SetRingEntry(image, c.offset, 14080);
    const std::string text = AhReportText(image, 0, kPlain);
    char line[32];
    std::snprintf(line, sizeof line, "\n%2d: 200.25 Ah", c.entry);
    EXPECT_NE(text.find(line), std::string::npos) << int{c.index} << " " << c.entry;
    // The second search starts one past the first hit, so the value must appear in exactly one
    // entry.
    EXPECT_EQ(text.find("200.25", text.find("200.25") + 1), std::string::npos);
  }
}

TEST(AhReport, PercentageColumnOnlyWithACapacity) {
  const struct {
    const char* capacityText;
    bool column;
  } cases[] = {{"80 Ah", true}, {"80", true}, {"abc", false}, {"", false}, {"0", false}};
  for (const auto& c : cases) {
    // NominalCapacity turns "abc", "" and "0" into 0, which leaves out every tab; all 32 entry
    // lines are printed either way.
    const std::string text = AhReportText(ReportImage(), NominalCapacity(c.capacityText), kPlain);
    EXPECT_EQ(text.find('\t') != std::string::npos, c.column) << c.capacityText;
    EXPECT_EQ(text.find("\n32:   0.00 Ah") != std::string::npos, true) << c.capacityText;
  }
}

TEST(AhReport, LargestTotalPrintsGroupedForEveryType) {
  for (int type = 1; type < kChargerTypeCount; ++type) {
    TParameters image = ReportImage();
    image.page[PageOffset::chargerType] = static_cast<std::uint8_t>(type);
    image.SelectTypeRecord();
    for (int k = 0; k < 3; ++k) image.page[PageOffset::ahTotal + k] = 0xFF;
    // "/" is the decimal separator and "'" the grouping one, so the total must contain a "'" and
    // end in "/" plus two digits whatever the type's scale.
    const std::string text = AhReportText(image, 80, TNumberFormat{"/", "'"});
    const std::size_t total = text.find("\nTotal Ah:");
    ASSERT_NE(total, std::string::npos);
    // 10 is the length of "\nTotal Ah:", so line holds only the number up to the next line feed.
    const std::string line = text.substr(total + 10, text.find('\n', total + 1) - total - 10);
    EXPECT_NE(line.find('\''), std::string::npos) << type << ": " << line;
    EXPECT_EQ(line.substr(line.size() - 3, 1), "/") << type << ": " << line;
  }
}

TEST(AhReport, TotalInThePersonsFormatEntriesInFixedColumns) {
  TParameters image = TenthAmpImage();
  SetRingEntry(image, 0, 14080);
  for (int k = 0; k < 3; ++k) image.page[PageOffset::ahTotal + k] = 0xFF;
  // The person's format changes only the total; ring entries keep "." in fixed columns.
  const std::string text = AhReportText(image, 80, TNumberFormat{",", "."});
  EXPECT_NE(text.find("\nTotal Ah:238.609,30\n"), std::string::npos);
  EXPECT_NE(text.find("\n 1: 200.25 Ah\t250.3%\n"), std::string::npos);
}

TEST(AhReport, ClearedCounters) {
  // With a zero capacity and every counter cleared, the total is 0.00 and all 32 entry lines read
  // 0.00.
  const std::string text = AhReportText(ReportImage(), 0, kPlain);
  EXPECT_NE(text.find("\nTotal Ah:0.00\n"), std::string::npos);
  std::size_t zeroEntries = 0;
  for (std::size_t pos = 0; (pos = text.find(":   0.00 Ah", pos)) != std::string::npos; ++pos)
    ++zeroEntries;
  EXPECT_EQ(zeroEntries, 32u);
}

}  // namespace
