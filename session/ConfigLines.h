#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The line framing of the configuration file. Each line, decoded, ends with a
// line feed and is followed by one plain check byte: the sum modulo 256 of the
// decoded bytes including the line feed. The line bytes are stored XORed with
// a keystream that depends on the line number and the position in the line.

// A line feed must come within this many bytes of a line's start.
inline constexpr std::size_t kMaxLineBytes = 99;
// What a line reads as when it cannot be read.
inline constexpr char kUnreadableLine[] = "0";

// The file bytes of line `lineNumber` (1-based) holding `text`. No check of
// the text: callers that want a readable file keep it short and free of line
// feeds.
std::string EncodeConfigLine(int lineNumber, std::string_view text);

// Reads the lines of a configuration file one after the other.
//
// A line whose check byte does not match reads as "0"; the next line starts
// after that check byte. A line with no line feed within its first 99 bytes
// reads as "0"; its bytes are decoded on until a line feed, and the next line
// starts after the check byte following it. A line that the end of the file
// cuts short, and every line after the end, read as "0".
class TConfigLineReader {
 public:
  // `bytes` start with line `firstLine`.
  explicit TConfigLineReader(std::string_view bytes, int firstLine = 1)
      : bytes_(bytes), lineNumber_(firstLine - 1) {}

  std::string ReadLine();
  // How many bytes the lines read so far take.
  std::size_t Consumed() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  int lineNumber_;
};
