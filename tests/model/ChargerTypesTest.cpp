/*
 * Checks the charger type table: its float columns equal the single-precision literals given here,
 * its names are distinct and are shown in the selector as index plus one, and SelectTypeRecord
 * falls back to record 0 when the type byte lies past the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/ChargerTypes.h"
#include "model/Parameters.h"

namespace {

TEST(ChargerTypes, FloatColumnsHoldTheNearestSinglePrecisionValues) {
  EXPECT_EQ(CHARGER_TYPES[1].voltsPerCount, 0.13203125f);
  EXPECT_EQ(CHARGER_TYPES[15].ampsPerCount, 0.030468751f);
  EXPECT_EQ(CHARGER_TYPES[5].currentStep, 0.0666667f);
  EXPECT_EQ(CHARGER_TYPES[19].maxPowerWatts, 4276);
  EXPECT_EQ(CHARGER_TYPES[11].minStartOffset, -4);
  EXPECT_EQ(CHARGER_TYPES[18].currentDecimals, 1);
}

TEST(ChargerTypes, NamesAreDistinctAndTheSelectorShowsIndexPlusOne) {
  std::set<std::string> names;
  for (const auto& type : CHARGER_TYPES) names.insert(type.name);
  EXPECT_EQ(names.size(), CHARGER_TYPES.size());
  EXPECT_EQ(std::string(CHARGER_TYPES[0].name), "---");
  EXPECT_EQ(ChargerTypeEntry(0), "1= ---");
  EXPECT_EQ(ChargerTypeEntry(21).substr(0, 4), "22= ");
}

TEST(ChargerTypes, SelectionFallsBackToThePlaceholder) {
  const struct {
    int type, result, record;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {21, 21, 21}, {22, -22, 0}, {255, -255, 0}};
  // Types 0 to 21 select their own record and return the type; 22 and above return the negated
  // type and select the "---" record 0.
  for (const auto& c : cases) {
    TParameters image;
    image.page[PageOffset::chargerType] = static_cast<std::uint8_t>(c.type);
    EXPECT_EQ(image.SelectTypeRecord(), c.result) << c.type;
    EXPECT_EQ(image.typeRecord, &CHARGER_TYPES[static_cast<size_t>(c.record)]) << c.type;
  }
}

}  // namespace
