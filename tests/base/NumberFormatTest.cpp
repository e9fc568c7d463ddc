/*
 * Checks TNumberFormat in two settings, an English one with a point for decimals and commas for
 * grouping and a German one the other way round. Num rounds a value to a count of significant
 * digits and then prints a fixed count of decimals, using exponent form when the integer digits
 * are more than the precision. ReadNumber accepts only text that fits the format's own separators
 * and grouping. General, Shortest and Fixed print computed values, and ReadWholeNumber reads a
 * signed int. The round-trip test ties Num and ReadNumber together: reading what Num wrote and
 * printing it again must give the same text.
 */
#include <gtest/gtest.h>

#include "base/NumberFormat.h"

namespace {

// The first text is the decimal separator and the second the grouping separator, as the expected
// strings below show.
const TNumberFormat kEnglish{".", ","};
const TNumberFormat kGerman{",", "."};

// One row: the value, the significant digits it is rounded to, the decimals shown, and the text
// expected in each format.
struct NumCase {
  double value;
  int precision, decimals;
  const char* english;
  const char* german;
};

TEST(NumberFormat, NumRoundsToPrecisionThenShowsDecimals) {
  // Example: 1234.567 at precision 5 rounds to 1234.6 and is then shown with two decimals as
  // 1,234.60. A value of -0.001 printed with two decimals is all zeros and is shown as 0.00, with
  // no minus sign.
  const NumCase cases[] = {
      {28.8, 5, 2, "28.80", "28,80"},
      {28.000000417, 5, 2, "28.00", "28,00"},
      {12.000006, 6, 3, "12.000", "12,000"},
      {74.19, 5, 0, "74", "74"},
      {1234.567, 5, 2, "1,234.60", "1.234,60"},  // five significant digits, then two decimals
      {5606.7, 5, 0, "5,607", "5.607"},
      {1234567.891, 7, 2, "1,234,568.00", "1.234.568,00"},
      {123456.0, 5, 2, "1.2346E+05", "1,2346E+05"},  // too many integer digits: exponent form
      {-0.001, 5, 2, "0.00", "0,00"},
      {-3.25, 5, 1, "-3.2", "-3,2"},
      {0.0, 5, 1, "0.0", "0,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kEnglish.Num(c.value, c.precision, c.decimals), c.english) << c.value;
    EXPECT_EQ(kGerman.Num(c.value, c.precision, c.decimals), c.german) << c.value;
  }
}

TEST(NumberFormat, ReadsWhatItWrites) {
  for (const auto* format : {&kEnglish, &kGerman})
    for (double v : {0.0, 28.8, -3.2, 1234.6, 5607.0, 1234568.0, 16.6666666666667})
      for (int decimals : {0, 1, 2, 3}) {
        // Precision 7 covers every value listed, so no exponent form arises. The second Num must
        // give back exactly the same text.
        const std::string text = format->Num(v, 7, decimals);
        const auto back = format->ReadNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(format->Num(*back, 7, decimals), text);
      }
}

TEST(NumberFormat, ReadNumberAcceptsTypedFormsAndRejectsTheRest) {
  // Grouping is accepted only as groups of three after a first group of one to three digits. Also
  // rejected: a comma anywhere else, a trailing unit, an incomplete or overflowing exponent, and
  // the words nan and inf.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"28.8", 28.8},
      {"  28.8 ", 28.8},
      {"-20", -20.0},
      {"+5", 5.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1,234", 1234.0},
      {"12,345.5", 12345.5},
      {"1,234,567", 1234567.0},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"x", std::nullopt},
      {"2,5", std::nullopt},  // not a grouping: a decimal comma in the wrong locale
      {"1234,567", std::nullopt},
      {",123", std::nullopt},
      {"1,23,456", std::nullopt},
      {"28.8V", std::nullopt},
      {"1e", std::nullopt},
      {"1e999", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(kEnglish.ReadNumber(text), expected) << text;
  // In the German format a point groups digits, so 28.8 is not a valid number there.
  EXPECT_EQ(kGerman.ReadNumber("28,8"), 28.8);
  EXPECT_EQ(kGerman.ReadNumber("1.234,5"), 1234.5);
  EXPECT_EQ(kGerman.ReadNumber("28.8"), std::nullopt);
}

TEST(NumberFormat, TextsOfComputedValues) {
  // General keeps fifteen significant digits, while Shortest uses as many as it takes to read back
  // the same double. Fixed pads to the given width, which is why 5,50 gets a leading space.
  EXPECT_EQ(kEnglish.General(500.0 / 30.0), "16.6666666666667");
  EXPECT_EQ(kGerman.General(500.0 / 30.0), "16,6666666666667");
  EXPECT_EQ(kEnglish.Shortest(500.0 / 30.0), "16.666666666666668");
  EXPECT_EQ(kEnglish.Fixed(510.0, 5, 2), "510.00");
  EXPECT_EQ(kGerman.Fixed(5.5, 5, 2), " 5,50");
}

TEST(NumberFormat, ReadWholeNumber) {
  // 2147483647 is the largest int and is accepted; one more is out of range and gives no value.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0", 0},
      {" 42 ", 42},
      {"-7", -7},
      {"+3", 3},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"+-3", std::nullopt},
      {"3a", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadWholeNumber(text), expected) << text;
}

}  // namespace
