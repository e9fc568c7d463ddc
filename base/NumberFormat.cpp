/*
 * Formats numbers as text with the locale's decimal and grouping characters, and reads typed text
 * back. Output is first written in the C locale by std::to_chars, so the process locale never
 * matters; Localise then puts in the locale's characters. ReadNumber goes the other way: it
 * rebuilds C text from the typed form before std::from_chars parses it. Grouping is accepted on
 * input only where Num puts it, so grouped output reads back to its value.
 */
#include "base/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Puts the locale's characters into a C-formatted number ("  -1234.5e+01").
std::string Localise(const std::string& plain, const TNumberFormat& format, bool group) {
  // Leading padding blanks and the minus sign are copied unchanged. Only the integer digits after
  // them are grouped, and only a '.' right after those digits becomes the decimal character, so an
  // exponent's digits are never grouped.
  size_t pos = 0;
  while (pos < plain.size() && (IsBlank(plain[pos]) || plain[pos] == '-')) ++pos;
  std::string out = plain.substr(0, pos);
  size_t end = pos;
  while (end < plain.size() && IsDigit(plain[end])) ++end;
  for (size_t i = pos; i < end; ++i) {
    // A separator goes before each digit that starts a run of three reaching the end: "1234567"
    // gets one before the 2 and one before the 5, giving "1,234,567".
    if (group && i > pos && (end - i) % 3 == 0) out += format.grouping;
    out += plain[i];
  }
  std::string rest = plain.substr(end);
  if (!rest.empty() && rest.front() == '.') rest.replace(0, 1, format.decimal);
  return out + rest;
}

// printf-style text of a number in the C locale, whatever the process locale is.
std::string CText(double value, std::chars_format format, int precision) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, format, precision);
  return std::string(buf, result.ptr);
}

// Drops the sign of a number that shows as zero ("-0.00" is no number a person writes).
std::string WithoutNegativeZero(std::string text) {
  // Only text that starts with '-' and holds no digit 1 to 9 is changed: "-0.00" becomes "0.00",
  // while "-0.01" stays.
  if (text.empty() || text.front() != '-') return text;
  for (char c : text)
    if (c >= '1' && c <= '9') return text;
  return text.substr(1);
}

}  // namespace

std::string TNumberFormat::Num(double value, int precision, int decimals) const {
  // value != value holds only for NaN.
  if (!std::isfinite(value)) return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
  // The exponent is read after rounding to `precision` digits, so a carry counts. For example,
  // 9999.96 at precision 4 becomes "1.000e+04", exponent 4, and goes to exponent form.
  const std::string scientific = CText(value, std::chars_format::scientific, precision - 1);
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  if (exponent + 1 > precision) {
    // Too many integer digits for the precision: exponent form.
    std::string text = CText(value, std::chars_format::scientific, precision - 1);
    const auto e = text.find('e');
    const int power = std::atoi(text.c_str() + e + 1);
    // The exponent gets an upper-case E and at least two digits, so 1234567 at precision 6 becomes
    // "1.23457E+06".
    text = text.substr(0, e) + (power < 0 ? "E-" : "E+") + (std::abs(power) < 10 ? "0" : "") +
           std::to_string(std::abs(power));
    return Localise(text, *this, false);
  }
  // Round once, to whichever is coarser: the significant digits or the decimals.
  const int available = precision - 1 - exponent;
  std::string text;
  if (available >= decimals) {
    text = CText(value, std::chars_format::fixed, decimals);
  } else {
    // Fewer decimals are allowed than asked, so the value is rounded to `available` decimals and
    // padded with zeros: 12345.678 with 3 decimals shows "12345.700". At available 0 the '.' is
    // added, since fixed form without decimals writes none.
    text = CText(value, std::chars_format::fixed, available);
    if (available == 0 && decimals > 0) text += '.';
    text.append(static_cast<size_t>(decimals - available), '0');
  }
  return Localise(WithoutNegativeZero(text), *this, true);
}

std::optional<double> TNumberFormat::ReadNumber(std::string_view text) const {
  text = Trim(text);
  std::string plain;
  size_t pos = 0;
  // A '+' is dropped, because std::from_chars takes no plus sign.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') plain += '-';
    ++pos;
  }
  // Integer part, with grouping only as Num writes it: 1 to 3 digits, then groups of 3.
  size_t digits = 0, groupDigits = 0;
  bool grouped = false;
  while (pos < text.size()) {
    if (IsDigit(text[pos])) {
      plain += text[pos++];
      ++digits;
      ++groupDigits;
    } else if (!grouping.empty() && text.substr(pos, grouping.size()) == grouping) {
      // A separator needs digits before it. The first group may hold 1 to 3 digits and every later
      // one exactly 3, so "1234,567" fails here.
      if (digits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return std::nullopt;
      grouped = true;
      groupDigits = 0;
      pos += grouping.size();
    } else {
      break;
    }
  }
  // The last group must hold 3 digits too, so "1,5" is refused rather than read as 15.
  if (grouped && groupDigits != 3) return std::nullopt;
  size_t fraction = 0;
  if (!decimal.empty() && text.substr(pos, decimal.size()) == decimal) {
    pos += decimal.size();
    plain += '.';
    while (pos < text.size() && IsDigit(text[pos])) {
      plain += text[pos++];
      ++fraction;
    }
  }
  // Text with no digits at all, such as "-" or a lone decimal character, is no number.
  if (digits + fraction == 0) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    plain += 'e';
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
    size_t expDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
      plain += text[pos++];
      ++expDigits;
    }
    // An exponent mark with no digits after it, as in "1e" or "1e+", is refused.
    if (expDigits == 0) return std::nullopt;
  }
  // Any character left over, such as a second decimal character, makes the whole text no number.
  if (pos != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string TNumberFormat::Fixed(double value, int width, int decimals) const {
  // Localise keeps the padding blanks and the sign and adds no grouping, so the width stays as
  // printf gives it.
  return Localise(PrintfFixed(value, width, decimals), *this, false);
}

std::string PrintfFixed(double value, int width, int decimals) {
  std::string text = CText(value, std::chars_format::fixed, decimals);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string TNumberFormat::General(double value) const {
  return Localise(CText(value, std::chars_format::general, 15), *this, false);
}

std::string TNumberFormat::Shortest(double value) const {
  char buf[64];
  // Without a format, std::to_chars writes the shortest form that reads back exactly, which may be
  // an exponent form such as "1e+20".
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return Localise(std::string(buf, result.ptr), *this, false);
}

std::optional<int> ReadWholeNumber(std::string_view text) {
  text = Trim(text);
  // The '+' is removed only before a digit, so "+-5" keeps it and std::from_chars refuses it.
  if (text.size() > 1 && text.front() == '+' && IsDigit(text[1])) text.remove_prefix(1);
  long long value = 0;  // wider than int on every system, also where long is not
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text and any trailing character, as in "12a" or "1.5", give no value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}
