#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/Protocol.h"
#include "sim/SimulatedLine.h"
#include "support/ScriptedUi.h"

// What the protocol tells the line of each answer it waits for: a line sleeps
// on it, so a count that is off loses the bulk wait, and a time that is too
// long makes every exchange slower than the line.
namespace {

// A line that keeps every expected answer with the bytes sent before it and
// read after it, up to the next byte written.
class TAnswerRecordingLine : public TByteLine {
 public:
  struct TAnswer {
    int count;
    int byteTimes;
    int sent;
    int read = 0;
  };

  explicit TAnswerRecordingLine(TByteLine& line) : line_(line) {}

  std::vector<TAnswer> answers;
  int unannounced = 0;  // bytes read after a write that announced no answer

  int PollByte() override { return Took(line_.PollByte()); }
  int ReadByte(unsigned timeoutMs) override { return Took(line_.ReadByte(timeoutMs)); }
  int WriteByte(std::uint8_t value) override {
    ++sent_;
    return line_.WriteByte(value);
  }
  void ExpectAnswer(int count, int byteTimes) override {
    answers.push_back({count, byteTimes, sent_});
    sent_ = 0;
  }
  int SetBaudRate(int rate) override { return line_.SetBaudRate(rate); }

 private:
  int Took(int value) {
    if (value >= 0) ++(sent_ == 0 && !answers.empty() ? answers.back().read : unannounced);
    return value;
  }

  TByteLine& line_;
  int sent_ = 0;
};

TEST(ExpectedAnswers, EveryAnswerIsAnnouncedWithItsBytesAndNoLaterThanItsLineTime) {
  TSimulatedLine charger(TVirtualCharger({1, 6, 6, 5, false}));
  TAnswerRecordingLine line(charger);
  TScriptedUi ui;
  TProtocol link(line, ui);
  link.chargerAddress = 1;
  TPageBuffer page{};
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);

  const std::vector<std::pair<std::string, std::function<int()>>> operations = {
      {"wake", [&] { return link.Wake(); }},
      {"select", [&] { return link.SelectCharger(1); }},
      {"version",
       [&] {
         std::uint8_t code = 0;
         return link.ReadSoftwareVersion(code);
       }},
      {"revision",
       [&] {
         std::uint8_t major = 0, minor = 0;
         return link.ReadRevision(major, minor);
       }},
      {"fast rate", [&] { return link.SwitchToFastRate() == 1 ? 0 : -1; }},
      {"address", [&] { return link.SetMemoryAddress(0x10); }},
      {"read byte",
       [&] {
         std::uint8_t value = 0;
         return link.ReadNextByte(value);
       }},
      {"write byte", [&] { return link.WriteNextByte(0x00); }},
      {"page read", [&] { return link.ReadPage(page); }},
      {"checked page read", [&] { return link.ReadCheckedPage(page); }},
      {"range read", [&] { return link.ReadRange(page, 3, 40, true); }},
      {"range write", [&] { return link.WriteRange(page, 0, 72); }},
  };
  for (const auto& [name, run] : operations) {
    line.answers.clear();
    ASSERT_EQ(run(), 0) << name;
    ASSERT_FALSE(line.answers.empty()) << name;
    for (const auto& answer : line.answers) {
      EXPECT_EQ(answer.read, answer.count) << name;
      // The answer's own bytes after the first byte sent, at the soonest; at
      // the latest the whole exchange one byte after the other.
      EXPECT_GT(answer.byteTimes, answer.count) << name;
      EXPECT_LE(answer.byteTimes, answer.sent + answer.count) << name;
    }
    EXPECT_EQ(line.unannounced, 0) << name;
  }
}

}  // namespace
