#pragma once

#include <optional>
#include <string>
#include <string_view>

// How numbers look to the person: the decimal and grouping characters of the
// user's locale. Every value shown or typed goes through one of these, so that
// what is shown reads back to the same value.
struct TNumberFormat {
  std::string decimal = ".";
  std::string grouping = ",";

  // Fixed point with `decimals` decimals, rounded to `precision` significant
  // digits, with digit grouping; exponent form only when the integer part needs
  // more than `precision` digits.
  std::string Num(double value, int precision, int decimals) const;

  // Reads a number as typed: surrounding blanks, a sign, the decimal character,
  // an exponent, and digit grouping in its proper places (so grouped output of
  // Num reads back). Anything else, or a value out of range, is no number.
  std::optional<double> ReadNumber(std::string_view text) const;

  // printf's "%W.Df" with the decimal character.
  std::string Fixed(double value, int width, int decimals) const;

  // The general float-to-text form with 15 significant digits.
  std::string General(double value) const;

  // The shortest text that reads back to exactly `value`.
  std::string Shortest(double value) const;
};

// printf's "%W.Df" in the C locale: always ".", whatever the process locale.
std::string PrintfFixed(double value, int width, int decimals);

// A whole number as typed: surrounding blanks, an optional sign, digits; no
// value beyond the 32-bit range.
std::optional<int> ReadWholeNumber(std::string_view text);
