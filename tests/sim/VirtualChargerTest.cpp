/*
 * Tests TVirtualCharger one byte at a time. Feed passes each byte to Receive and joins the
 * answers, and SelectedCharger selects the configured address first so that commands are answered.
 * The tests cover echoes, argument handling, pointer wrap-around, silence while unselected,
 * checksummed page reads, rate switching and reporting version and revision.
 */
#include <gtest/gtest.h>

#include <utility>

#include "sim/VirtualCharger.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TPageBuffer CountingPage() {
  TPageBuffer page{};
  // Each byte equals its own address, so a read value shows where the pointer was.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i);
  return page;
}

// Everything the charger sends back for `bytes`, in order.
TBytes Feed(TVirtualCharger& charger, const TBytes& bytes) {
  TBytes answer;
  for (const std::uint8_t byte : bytes) {
    const TBytes part = charger.Receive(byte);
    answer.insert(answer.end(), part.begin(), part.end());
  }
  return answer;
}

TVirtualCharger SelectedCharger(TChargerSetup setup = {}) {
  TVirtualCharger charger(setup, CountingPage());
  // A select answers with '^', the address, and the address once more.
  EXPECT_EQ(Feed(charger, {'^', setup.address}), (TBytes{'^', setup.address, setup.address}));
  return charger;
}

TBytes PageAnswer(const TPageBuffer& page) {
  TBytes answer{'~'};
  answer.insert(answer.end(), page.begin(), page.end());
  return answer;
}

struct TExchange {
  const char* name;
  TBytes sent;
  TBytes answered;
};

}  // namespace

TEST(VirtualCharger, AnswersEachCommandOfASelectedCharger) {
  // Bytes that look like commands ('^', 0x00) are taken as arguments when an argument is due; 'v'
  // reads at the pointer and steps it, wrapping from 0xFF to 0x00; 'n' reports a revision only at
  // pointer 0xFF; a lone 0x00 and unknown bytes get no answer.
  const TExchange exchanges[] = {
      {"wake", {0xFF}, {0xFF}},
      {"select again", {'^', 1}, {'^', 1, 1}},
      {"set address", {'F', 0x10}, {'F', 0x10, 0x10}},
      {"read two", {'F', 0x10, 'v', 'v'}, {'F', 0x10, 0x10, 'v', 0x10, 'v', 0x11}},
      {"read wraps", {'F', 0xFF, 'v', 'v'}, {'F', 0xFF, 0xFF, 'v', 0xFF, 'v', 0x00}},
      {"write", {'F', 0x20, 'V', 0xAB}, {'F', 0x20, 0x20, 'V', 0xAB, 0xAB}},
      {"argument 0x5E is no select", {'V', '^'}, {'V', '^', '^'}},
      {"argument 0x00 is no rate reset", {'V', 0x00}, {'V', 0x00, 0x00}},
      {"version", {'f'}, {'f', 5}},
      {"revision", {'F', 0xFF, 'n'}, {'F', 0xFF, 0xFF, 'n', 1, 5}},
      {"revision elsewhere", {'F', 0x00, 'n'}, {'F', 0x00, 0x00, 'n', 0, 0}},
      {"fast rate", {0x86}, {0x86, 'U'}},
      {"rate reset", {0x00}, {}},
      {"unknown bytes", {'x', 0x01, 0x99, 0xE7}, {}},
  };
  for (const auto& exchange : exchanges) {
    // A fresh selected charger for each exchange, so no pointer or rate carries over.
    TVirtualCharger charger = SelectedCharger();
    EXPECT_EQ(Feed(charger, exchange.sent), exchange.answered) << exchange.name;
  }
}

TEST(VirtualCharger, AnswersACommandOnlyOnceItsArgumentArrived) {
  TVirtualCharger charger = SelectedCharger();
  for (const std::uint8_t command : {'^', 'F', 'V'}) {
    EXPECT_TRUE(charger.Receive(command).empty()) << command;
    // Sending 1 as the argument completes the command, and all three answer bytes come together:
    // command, argument and the argument's echo.
    EXPECT_EQ(charger.Receive(1).size(), 3u) << command;
  }
}

TEST(VirtualCharger, WritesStepThePointerAroundThePage) {
  TVirtualCharger charger = SelectedCharger();
  std::vector<std::pair<int, int>> observed;
  charger.OnWrite(
      [&](std::uint8_t address, std::uint8_t value) { observed.emplace_back(address, value); });
  // Starting at 0xFE, three writes fill 0xFE, 0xFF and then 0x00, leaving the pointer at 1;
  // OnWrite is told each address and value.
  Feed(charger, {'F', 0xFE, 'V', 0xA1, 'V', 0xA2, 'V', 0xA3});
  EXPECT_EQ(charger.Page()[0xFE], 0xA1);
  EXPECT_EQ(charger.Page()[0xFF], 0xA2);
  EXPECT_EQ(charger.Page()[0x00], 0xA3);
  EXPECT_EQ(charger.Pointer(), 1);
  EXPECT_EQ(observed, (std::vector<std::pair<int, int>>{{0xFE, 0xA1}, {0xFF, 0xA2}, {0, 0xA3}}));
}

TEST(VirtualCharger, StaysSilentUntilSelected) {
  const TBytes commands[] = {{'F', 0xFF}, {'v'},  {'V', 0x42}, {'f'},
                             {'n'},       {0x86}, {'~'},       {'^', 2}};
  TVirtualCharger charger({}, CountingPage());
  // While unselected, nothing is answered, the write does not change the page, 0x86 leaves the
  // rate slow, and a select of address 2 does not match the default address.
  for (const auto& command : commands) EXPECT_TRUE(Feed(charger, command).empty());
  EXPECT_EQ(charger.Page(), CountingPage());
  EXPECT_EQ(charger.Rate(), kSlowRate);
  EXPECT_FALSE(charger.Selected());
  // The wake-up is a line check: echoed selected or not.
  EXPECT_EQ(Feed(charger, {0xFF}), TBytes{0xFF});
}

TEST(VirtualCharger, SelectOfAnotherAddressDeselects) {
  TVirtualCharger charger = SelectedCharger({.address = 7});
  EXPECT_TRUE(Feed(charger, {'^', 8}).empty());
  EXPECT_FALSE(charger.Selected());
  EXPECT_TRUE(Feed(charger, {'f'}).empty());
  EXPECT_EQ(Feed(charger, {'^', 7, 'f'}), (TBytes{'^', 7, 7, 'f', 5}));
}

TEST(VirtualCharger, AddsSumAndXorToThePageOnlyAfterTheCheckedAddress) {
  TVirtualCharger charger = SelectedCharger();
  EXPECT_EQ(Feed(charger, {'~'}), PageAnswer(CountingPage()));

  // 0 + 1 + ... + 255 = 32640 = 0x7F80; the xor of all bytes is 0.
  TBytes checked = PageAnswer(CountingPage());
  checked.insert(checked.end(), {0x80, 0x00});
  // 3 more bytes than the checked page: the 'F', 0xE7, 0xE7 echo.
  EXPECT_EQ(Feed(charger, {'F', 0xE7, '~'}).size(), 3 + checked.size());
  EXPECT_EQ(Feed(charger, {'~'}), checked) << "the checked address holds until the next 'F'";

  TPageBuffer sparse{};
  sparse[0] = 0xAA;
  sparse[200] = 0x0F;
  charger.Page() = sparse;
  TBytes sparseChecked = PageAnswer(sparse);
  // Sum 0xAA + 0x0F = 0xB9 and XOR 0xAA ^ 0x0F = 0xA5; the zero bytes change neither.
  sparseChecked.insert(sparseChecked.end(), {0xB9, 0xA5});
  EXPECT_EQ(Feed(charger, {'~'}), sparseChecked);

  // Moving the pointer away from 0xE7 ends the checksum bytes.
  Feed(charger, {'F', 0x00});
  EXPECT_EQ(Feed(charger, {'~'}), PageAnswer(sparse));
}

TEST(VirtualCharger, SwitchesRateAndBack) {
  TVirtualCharger charger = SelectedCharger();
  EXPECT_EQ(Feed(charger, {0x86}), (TBytes{0x86, 'U'}));
  EXPECT_EQ(charger.Rate(), kFastRate);
  Feed(charger, {'F', 0x00});
  // Feeding 'F', 0x00 shows a 0x00 in argument position leaves the fast rate in place.
  EXPECT_EQ(charger.Rate(), kFastRate) << "an argument 0x00 is no rate reset";
  // The reset is heard even by a charger that is no longer selected.
  Feed(charger, {'^', 9});
  // After the select of 9 the charger is no longer selected, yet a lone 0x00 still resets the
  // rate, silently.
  EXPECT_TRUE(Feed(charger, {0x00}).empty());
  EXPECT_EQ(charger.Rate(), kSlowRate);
}

TEST(VirtualCharger, RefusesTheFastRateWhenSetUpSo) {
  TVirtualCharger charger = SelectedCharger({.refuseFastRate = true});
  // A refused switch is answered with 0x00 instead of 'U', and the rate stays slow.
  EXPECT_EQ(Feed(charger, {0x86}), (TBytes{0x86, 0x00}));
  EXPECT_EQ(charger.Rate(), kSlowRate);
}

TEST(VirtualCharger, ReportsItsOwnVersionAndRevision) {
  TVirtualCharger charger =
      SelectedCharger({.address = 200, .versionCode = 6, .revisionMajor = 3, .revisionMinor = 12});
  // The set-up values are reported as given: version 6, and revision 3 and 12 at pointer 0xFF.
  EXPECT_EQ(Feed(charger, {'f', 'F', 0xFF, 'n'}), (TBytes{'f', 6, 'F', 0xFF, 0xFF, 'n', 3, 12}));
}
