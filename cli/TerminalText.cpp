/*
 * Escapes a text byte by byte. Backslash, newline, return and tab get two-character escapes, any
 * other byte below 0x20 and 0x7F become \xNN, and every other byte is copied as it is.
 */
#include "cli/TerminalText.h"

#include <cstdio>

std::string VisibleText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}
