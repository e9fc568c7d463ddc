/*
 * Checks AhChartData, which turns the Ah ring of a parameter image into numbered bars, newest
 * first. Each bar's Ah and percent texts must match the lines of AhReportText, and the bars above
 * a nominal capacity are marked. History builds an image whose type counts 0.1 A per step and
 * whose ring index points at offset 8, so the entries written at and below it are read back in
 * order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "charts/AhChartData.h"
#include "reports/AhReport.h"
#include "support/ImageFixture.h"

namespace {

// 0.1 A per current count: a raw charge r is r / 256 x 3.6408888... Ah.
const TChargerType kTenthAmpType = [] {
  // Copies an existing type and changes only its scale, so the expected Ah figures follow from the
  // raw counts alone.
  TChargerType type = CHARGER_TYPES[1];
  type.ampsPerCount = 0.1f;
  return type;
}();

// Ring index 8: the newest charging at offset 8, the ones before it below.
TParameters History() {
  TParameters image = ValidImage(1);
  image.typeRecord = &kTenthAmpType;
  image.page[PageOffset::ahRingIndex] = 0x08;
  // Worked figures: 14080 / 256 x 3.6408888 gives 200.25 Ah; 7040 gives 100.12; 256 gives 3.64;
  // and 65535 at offset 62 gives 932.05.
  const std::pair<int, unsigned> entries[] = {{8, 14080}, {6, 7040}, {4, 256}, {62, 65535}};
  for (const auto& [offset, raw] : entries) image.SetU16(PageOffset::ahRing + offset, raw);
  return image;
}

TEST(AhChartData, BarsInTheOrderAndWithTheFiguresOfTheReport) {
  const TParameters image = History();
  const TAhChartData data = AhChartData(image, 80);
  const std::string report = AhReportText(image, 80, TNumberFormat{});
  for (const TAhBar& bar : data.bars) {
    char line[64];
    // Builds the report's line layout from each bar, so any difference in number, Ah text or
    // percent text between chart and report makes the search fail.
    std::snprintf(line, sizeof line, "\n%2d:%7s Ah\t%6s\n", bar.number, bar.ahText.c_str(),
                  bar.percentText.c_str());
    EXPECT_NE(report.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(data.bars[0].ahText, "200.25");
  // 200.25 Ah against an 80 Ah capacity is 250.3 percent.
  EXPECT_EQ(data.bars[0].percentText, "250.3%");
  EXPECT_EQ(data.bars[1].ahText, "100.12");
  EXPECT_EQ(data.bars[2].ahText, "3.64");
  EXPECT_EQ(data.bars[5].ahText, "932.05");  // offset 62 is the one before offset 0
  EXPECT_EQ(data.bars[31].number, 32);
  EXPECT_EQ(data.nominalCapacity, 80);
  EXPECT_EQ(data.capacityText, "80");
}

TEST(AhChartData, AboveOrBelowTheCapacity) {
  const TParameters image = History();
  // Takes the second bar's exact value rather than a rounded 100.12, so this case tests a capacity
  // exactly equal to a charging.
  const double second = LastChargingsAh(image)[1];  // 100.12 Ah
  const struct {
    double capacity;
    bool first, second, third;  // 200.25, 100.12, 3.64 Ah
  } cases[] = {
      {80, true, true, false},
      {second, true, false, false},  // as much as the capacity is not above it
      {250, false, false, false},
      {1, true, true, true},
  };
  for (const auto& c : cases) {
    const TAhChartData data = AhChartData(image, c.capacity);
    EXPECT_EQ(data.bars[0].aboveCapacity, c.first) << c.capacity;
    EXPECT_EQ(data.bars[1].aboveCapacity, c.second) << c.capacity;
    EXPECT_EQ(data.bars[2].aboveCapacity, c.third) << c.capacity;
    // Offset 2 is not written by History, so the fourth bar is zero and is never above any
    // capacity tried here.
    EXPECT_FALSE(data.bars[3].aboveCapacity) << c.capacity;  // 0.00 Ah
  }
}

TEST(AhChartData, NoCapacityNoLineNoPercentages) {
  // A zero or negative capacity counts as none: the capacity is 0, there is no capacity text, no
  // percentages and no marked bar.
  for (const double capacity : {0.0, -80.0}) {
    const TAhChartData data = AhChartData(History(), capacity);
    EXPECT_EQ(data.nominalCapacity, 0) << capacity;
    EXPECT_EQ(data.capacityText, "") << capacity;
    for (const TAhBar& bar : data.bars) {
      EXPECT_FALSE(bar.aboveCapacity) << capacity;
      EXPECT_EQ(bar.percentText, "") << capacity;
    }
  }
}

TEST(AhChartData, ACapacityWithDecimalsIsNamedAsTyped) {
  // The capacity text keeps the decimals it was given, unlike the whole number shown for 80.
  EXPECT_EQ(AhChartData(History(), 62.5).capacityText, "62.5");
}

}  // namespace
