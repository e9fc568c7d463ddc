#include <gtest/gtest.h>

#include "reports/NominalCapacity.h"

namespace {

TEST(NominalCapacity, LeadingDecimalNumberOrZero) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"80", 80},
      {"80 Ah", 80},
      {"12.5x", 12.5},
      {"  \t80", 80},
      {"\n7.5Ah", 7.5},
      {"+80", 80},
      {"-80", -80},
      {".5", 0.5},
      {"5.", 5},
      {"1e2", 100},
      {"1E+2Ah", 100},
      {"2e", 2},  // an exponent without digits is not part of the number
      {"2e-x", 2},
      {"80,5", 80},  // the decimal point is always "."
      {"0", 0},
      {"abc", 0},
      {"", 0},
      {" ", 0},
      {".", 0},
      {"-", 0},
      {"+-5", 0},
      {"Ah 80", 0},
      {"1e999", 0},  // beyond any double: no
                     // capacity to divide by
      {"inf", 0},
      {"nan", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NominalCapacity(c.text), c.expected) << c.text;
}

// A text that is no capacity is refused rather than read as 0 or below.
TEST(NominalCapacity, ATypedCapacityIsANumberNotBelowZero) {
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"80 Ah", 80}, {"0", 0}, {"12.5", 12.5}, {"-80", std::nullopt}, {"-0.5", {}},
      {"abc", {}},   {"", {}}, {"Ah 80", {}},  {"1e999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNominalCapacity(c.text), c.expected) << c.text;
}

}  // namespace
