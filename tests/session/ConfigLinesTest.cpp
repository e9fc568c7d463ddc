/*
 * Checks the line encoding of the configuration file: EncodeConfigLine turns line n and its text
 * into bytes, and TConfigLineReader reads lines back in order. Encoded lines are concatenated and
 * numbered from 1, so a reader must see them in that order. Damaged, over-long or missing lines
 * read as "0" while the lines after them still read correctly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/ConfigLines.h"

namespace {

std::string Encode(const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i)
    bytes += EncodeConfigLine(static_cast<int>(i + 1), lines[i]);
  return bytes;
}

std::vector<std::string> Read(const std::string& bytes, std::size_t count) {
  TConfigLineReader reader(bytes);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(reader.ReadLine());
  return lines;
}

const std::string k98(98, 'x');
const std::string k99(99, 'y');

TEST(ConfigLines, ReadsBackWhatIsEncoded) {
  const std::vector<std::string> lines = {"12", "", "Dravelion \x01\xff service", k98, "last"};
  EXPECT_EQ(Read(Encode(lines), lines.size()), lines);
}

TEST(ConfigLines, StoresNoLineInTheClearAndChecksTheDecodedBytes) {
  const std::string text = "Service hotline 0800 123";
  const std::string bytes = EncodeConfigLine(8, text);
  // Two extra bytes per line: the line feed and a check byte.
  ASSERT_EQ(bytes.size(), text.size() + 2);
  EXPECT_EQ(bytes.find("Service"), std::string::npos);
  // A stored byte that happens to be 10 is no line end: the line end is found
  // in the decoded bytes.
  EXPECT_LT(bytes.find('\n'), text.size());
  EXPECT_EQ(Read(Encode(std::vector<std::string>(7)) + bytes, 8).back(), text);
  // The check byte is the sum of the line feed and every text byte, modulo 256.
  unsigned sum = '\n';
  for (unsigned char c : text) sum += c;
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), sum % 256);
  // The same text on another line is stored differently.
  EXPECT_NE(EncodeConfigLine(9, text), bytes);
}

// A damaged line reads as "0" and leaves the lines after it in place.
TEST(ConfigLines, DamagedLinesReadAsZeroWithoutShiftingTheOthers) {
  const std::string good = Encode({"1", "22", "333"});
  auto damaged = [&](std::size_t at, char flip) {
    std::string bytes = good;
    // Flips one bit: offset 2 is the check byte of "1" (text, line feed, check), offset 3 the
    // first byte of "22".
    bytes[at] = static_cast<char>(bytes[at] ^ flip);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"bad check byte of line 1", damaged(2, 0x10), {"0", "22", "333"}},
      {"text byte of line 2 changed", damaged(3, 0x01), {"1", "0", "333"}},
      {"line 2 of 98 bytes", Encode({"1", k98, "333"}), {"1", k98, "333"}},
      {"line 2 with no line feed within 99 bytes", Encode({"1", k99, "333"}), {"1", "0", "333"}},
      {"line 1 far too long", Encode({std::string(500, '7'), "22", "333"}), {"0", "22", "333"}},
      {"file ends within line 3", good.substr(0, good.size() - 3), {"1", "22", "0"}},
      {"file ends before the check byte of line 3",
       good.substr(0, good.size() - 1),
       {"1", "22", "0"}},
      {"empty file", "", {"0", "0", "0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes, 3), c.expected) << c.what;
}

TEST(ConfigLines, LinesAfterTheEndReadAsZero) {
  // Reading past the last line keeps returning "0".
  EXPECT_EQ(Read(Encode({"1", "22"}), 5), (std::vector<std::string>{"1", "22", "0", "0", "0"}));
}

}  // namespace
