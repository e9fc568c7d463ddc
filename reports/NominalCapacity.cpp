#include "reports/NominalCapacity.h"

#include <charconv>
#include <system_error>

namespace {

// The blanks that C's "%f" skips.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// The decimal number at the start of the text, if there is one.
std::optional<double> LeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  const std::size_t signPos = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  // from_chars reads a minus but no plus.
  const std::size_t start = text.substr(signPos, 1) == "+" ? pos : signPos;

  // The longest prefix that is a decimal number: digits, a fraction, an exponent.
  const std::size_t integerEnd = SkipDigits(text, pos);
  std::size_t end = integerEnd;
  std::size_t digits = integerEnd - pos;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, end + 1);
    digits += fractionEnd - (end + 1);
    end = fractionEnd;
  }
  if (digits == 0) return std::nullopt;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) end = exponentEnd;
  }

  double value = 0.0;
  const auto [last, error] = std::from_chars(text.data() + start, text.data() + end, value);
  // A number beyond the range of a double is no capacity to divide by.
  if (error != std::errc() || last != text.data() + end) return std::nullopt;
  return value;
}

}  // namespace

double NominalCapacity(std::string_view text) {
  return LeadingNumber(text).value_or(0.0);
}

std::optional<double> ReadNominalCapacity(std::string_view text) {
  const auto capacity = LeadingNumber(text);
  if (!capacity || *capacity < 0) return std::nullopt;
  return capacity;
}
