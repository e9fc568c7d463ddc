/*
 * Tests TSimulatedLine, which puts a TVirtualCharger behind an in-process line. Written bytes go
 * to the charger, its answers wait in a queue to be read, and seeded faults can drop, corrupt or
 * flip answer bytes or cut the line. PageReadThrough selects address 1 and reads the page through
 * a line with the given fault probabilities, so clean and faulty runs can be compared byte for
 * byte.
 */
#include <gtest/gtest.h>

#include <bit>

#include "sim/SimulatedLine.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TPageBuffer PatternPage() {
  TPageBuffer page{};
  // Multiplying by odd 7 is a bijection modulo 256, so each byte value occurs exactly once in the
  // page.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return page;
}

void Send(TSimulatedLine& line, const TBytes& bytes) {
  for (const std::uint8_t byte : bytes) EXPECT_EQ(line.WriteByte(byte), 0);
}

// Everything waiting on the line.
TBytes ReadAll(TSimulatedLine& line) {
  TBytes bytes;
  // Stops at the first read that finds nothing within 50 ms, which ReadByte reports with a
  // negative value.
  for (int value = line.ReadByte(50); value >= 0; value = line.ReadByte(50))
    bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// What a line with these faults delivers for a select and a page read.
TBytes PageReadThrough(std::uint32_t seed, double drop, double corrupt, double flip = 0) {
  TSimulatedLine line(TVirtualCharger({}, PatternPage()), seed);
  line.Faults().dropProbability = drop;
  line.Faults().corruptProbability = corrupt;
  line.Faults().flipProbability = flip;
  Send(line, {'^', 1, '~'});
  return ReadAll(line);
}

}  // namespace

TEST(SimulatedLine, QueuesTheAnswersAndCountsBothWays) {
  TSimulatedLine line;
  EXPECT_EQ(line.ReadByte(50), -1) << "nothing waits, so the read fails at once";
  EXPECT_EQ(line.PollByte(), -1);
  Send(line, {0xFF, '^', 1});
  // Four bytes wait: the 0xFF echo, then '^', 1 and the repeated address.
  EXPECT_EQ(line.Waiting(), 4u);
  EXPECT_EQ(line.PollByte(), 0xFF);
  EXPECT_EQ(ReadAll(line), (TBytes{'^', 1, 1}));
  EXPECT_EQ(line.BytesWritten(), 3u);
  // BytesRead also counts the byte taken by PollByte, so it reaches 4 while only 3 were written.
  EXPECT_EQ(line.BytesRead(), 4u);
  EXPECT_TRUE(line.Charger().Selected());
}

TEST(SimulatedLine, RecordsTheRateSoItCanBeComparedWithTheCharger) {
  TSimulatedLine line;
  Send(line, {'^', 1, 0x86});
  EXPECT_EQ(ReadAll(line), (TBytes{'^', 1, 1, 0x86, 'U'}));
  // After 0x86 the charger is at the fast rate, but the line is not until SetBaudRate changes it.
  EXPECT_NE(line.BaudRate(), line.Charger().Rate());
  EXPECT_NE(line.SetBaudRate(kFastRate), 0);
  EXPECT_EQ(line.BaudRate(), line.Charger().Rate());
}

TEST(SimulatedLine, FaultsRepeatForTheSameSeed) {
  const TBytes clean = PageReadThrough(1, 0, 0);
  // 3 bytes of select echo plus the 257-byte page answer.
  ASSERT_EQ(clean.size(), 3u + 257u);

  const TBytes faulty = PageReadThrough(42, 0.2, 0.2);
  EXPECT_EQ(PageReadThrough(42, 0.2, 0.2), faulty);
  EXPECT_NE(faulty, clean);
  EXPECT_LT(faulty.size(), clean.size());
  // A different seed must give a different fault pattern.
  EXPECT_NE(PageReadThrough(43, 0.2, 0.2), faulty);
}

TEST(SimulatedLine, DamagedBytesAlwaysDifferAndLostBytesNeverCome) {
  const TBytes clean = PageReadThrough(1, 0, 0);
  const TBytes damaged = PageReadThrough(5, 0, 1);
  ASSERT_EQ(damaged.size(), clean.size());
  for (std::size_t i = 0; i < clean.size(); ++i) EXPECT_NE(damaged[i], clean[i]) << i;
  // With a drop probability of 1, nothing arrives, not even the select echo.
  EXPECT_TRUE(PageReadThrough(5, 1, 0).empty());
}

// Line noise: every byte arrives, a flipped one with exactly one of its eight
// bits inverted; at a low rate only a few bytes are hit.
TEST(SimulatedLine, FlippedBytesDifferInExactlyOneBit) {
  const TBytes clean = PageReadThrough(1, 0, 0);
  const TBytes everyByte = PageReadThrough(5, 0, 0, 1);
  ASSERT_EQ(everyByte.size(), clean.size());
  unsigned bitsHit = 0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const auto difference = static_cast<std::uint8_t>(everyByte[i] ^ clean[i]);
    EXPECT_EQ(std::popcount(difference), 1) << i;
    bitsHit |= difference;
  }
  // Or-ing all differences together gives 0xFF only if each of the eight bits was flipped at least
  // once.
  EXPECT_EQ(bitsHit, 0xFFu) << "any bit can be hit";

  const TBytes sparse = PageReadThrough(5, 0, 0, 0.05);
  ASSERT_EQ(sparse.size(), clean.size());
  EXPECT_EQ(PageReadThrough(5, 0, 0, 0.05), sparse);
  std::size_t bytesHit = 0;
  for (std::size_t i = 0; i < clean.size(); ++i) bytesHit += sparse[i] != clean[i] ? 1 : 0;
  EXPECT_GT(bytesHit, 0u);
  // At a probability of 0.05 over 260 bytes, some must be hit but fewer than a quarter.
  EXPECT_LT(bytesHit, clean.size() / 4);
}

TEST(SimulatedLine, ACutLineLosesEverythingAfterItUntilReconnected) {
  TSimulatedLine line(TVirtualCharger({}, PatternPage()));
  Send(line, {'^', 1});
  ReadAll(line);

  // The write reaches the charger, but its echo is cut after one byte.
  line.CutAfter(1);
  // 'F' and 10 reach the charger and set its pointer to 10, but only the 'F' echo gets through
  // before the cut.
  Send(line, {'F', 10});
  EXPECT_EQ(ReadAll(line), TBytes{'F'});
  EXPECT_TRUE(line.Cut());
  Send(line, {'F', 20, 'V', 0x99, 'f'});
  EXPECT_TRUE(ReadAll(line).empty());
  EXPECT_EQ(line.Charger().Page(), PatternPage()) << "a cut line carries nothing to the charger";
  EXPECT_EQ(line.Charger().Pointer(), 10);
  // 2 + 2 + 5 bytes were written, including those lost to the cut.
  EXPECT_EQ(line.BytesWritten(), 9u);

  line.Reconnect();
  Send(line, {'V', 0x99});
  EXPECT_EQ(ReadAll(line), (TBytes{'V', 0x99, 0x99}));
  // After Reconnect the write lands at pointer 10, which was set before the cut.
  EXPECT_EQ(line.Charger().Page()[10], 0x99);
}
