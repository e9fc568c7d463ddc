/*
 * Drives TProtocol's page and range transfers against a scripted charger line. Every transfer runs
 * in two passes whose bytes must agree. The fixture's ui counts progress steps and offers a hook
 * at the single point between the passes where the window processes messages, and several tests
 * use that hook to put a monitor tick's traffic on the line there. A failed transfer must leave
 * the caller's buffer untouched. PrepareTransfer is checked for when it asks the charger for the
 * fast rate and when it does nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/ChargerScript.h"
#include "link/ProtocolFixture.h"

namespace {

using namespace ChargerScript;

// A buffer holding one value throughout, so any byte a failed transfer wrote stands out.
TPageBuffer Filled(std::uint8_t value) {
  TPageBuffer buffer{};
  buffer.fill(value);
  return buffer;
}

// Scripts one read-back per value, in the given order.
void ReadsBack(TScriptedLine& line, const TBytes& values) {
  for (const std::uint8_t value : values) ReadNext(line, value);
}

using TransfersTest = ProtocolTest;

TEST_F(TransfersTest, ReadPageReadsThePageTwice) {
  const TPageBuffer page = CountingPage();
  Select(line, kAddress);
  PageRead(line, page);
  Select(line, kAddress);
  PageRead(line, page);

  TPageBuffer buffer = Filled(0xEE);
  EXPECT_EQ(link.ReadPage(buffer), 0);
  EXPECT_EQ(buffer, page);
  // 256 progress steps for each of the two passes.
  EXPECT_EQ(Steps(), 512);
  // processed counts the one message-processing stop between the passes.
  EXPECT_EQ(ui.processed, 1);
}

TEST_F(TransfersTest, ReadPageWithADifferentLastByteFailsAfterAFullBar) {
  const TPageBuffer page = CountingPage();
  TPageBuffer second = page;
  second[255] ^= 0x01;
  Select(line, kAddress);
  PageRead(line, page);
  Select(line, kAddress);
  PageRead(line, second);

  TPageBuffer buffer = Filled(0xEE);
  // The passes are compared only after both have run, so the bar still reaches 512 steps even
  // though the result is -1.
  EXPECT_EQ(link.ReadPage(buffer), -1);
  EXPECT_EQ(buffer, Filled(0xEE));
  EXPECT_EQ(Steps(), 512);
}

TEST_F(TransfersTest, ReadPageTimeOutInTheFirstPassEndsAtOnce) {
  TPageBuffer page = CountingPage();
  // The charger echoes the command and sends only 100 of the page bytes; after that every read on
  // the scripted line times out at once.
  TBytes answer{Command::readPage};
  answer.insert(answer.end(), page.begin(), page.begin() + 100);
  Select(line, kAddress);
  line.Expect({Command::readPage}, answer);

  TPageBuffer buffer = Filled(0xEE);
  EXPECT_EQ(link.ReadPage(buffer), -1);
  EXPECT_EQ(buffer, Filled(0xEE));
  // The pass ends at the first timed-out byte, and processed 0 shows that the second pass never
  // began.
  EXPECT_EQ(Steps(), 100);
  EXPECT_EQ(ui.processed, 0);
}

// A monitor tick between the passes may leave bytes on the line; the second
// pass drains, selects and starts its '~' afresh.
TEST_F(TransfersTest, ReadPageSecondPassSurvivesATickBetweenThePasses) {
  const TPageBuffer page = CountingPage();
  Select(line, kAddress);
  PageRead(line, page);
  line.Expect({Command::readVersion}, {Command::readVersion, 6, 0x42, 0x43});
  Select(line, kAddress);
  PageRead(line, page);
  // The tick runs from the processing hook, so its readVersion exchange falls between the two
  // scripted passes.
  ui.onProcess = [this] {
    std::uint8_t code = 0;
    EXPECT_EQ(link.ReadSoftwareVersion(code), 0);
  };

  TPageBuffer buffer{};
  EXPECT_EQ(link.ReadPage(buffer), 0);
  EXPECT_EQ(buffer, page);
}

TEST_F(TransfersTest, ReadCheckedPageReadsThePageTwice) {
  const TPageBuffer page = CountingPage();
  // This byte is already waiting before the first command is sent; the read is still expected to
  // succeed.
  line.Stray({0x31});
  CheckedPass(line, page, SumAndXor(page));
  CheckedPass(line, page, SumAndXor(page));

  TPageBuffer buffer = Filled(0xEE);
  EXPECT_EQ(link.ReadCheckedPage(buffer), 0);
  EXPECT_EQ(buffer, page);
  EXPECT_EQ(Steps(), 512);
  EXPECT_EQ(ui.processed, 1);
}

// A monitor tick between the passes may leave bytes on the line; the second
// pass drains and sends its 'F' 0xE7 and '~' afresh.
TEST_F(TransfersTest, ReadCheckedPageSecondPassSurvivesATickBetweenThePasses) {
  const TPageBuffer page = CountingPage();
  CheckedPass(line, page, SumAndXor(page));
  line.Expect({Command::readVersion}, {Command::readVersion, 6, 0x42, 0x43});
  CheckedPass(line, page, SumAndXor(page));
  ui.onProcess = [this] {
    std::uint8_t code = 0;
    EXPECT_EQ(link.ReadSoftwareVersion(code), 0);
  };

  TPageBuffer buffer{};
  EXPECT_EQ(link.ReadCheckedPage(buffer), 0);
  EXPECT_EQ(buffer, page);
}

TEST_F(TransfersTest, ReadCheckedPageNeedsSumAndXorInBothPasses) {
  const TPageBuffer page = CountingPage();
  const TBytes good = SumAndXor(page);
  // The checks arrive as sum, then xor; the two must differ for the swapped case to be a real
  // fault.
  const std::uint8_t sum = good[0], xorSum = good[1];
  ASSERT_NE(sum, xorSum);
  struct TCase {
    std::string name;
    TBytes checks;
  };
  const TCase cases[] = {
      {"wrong xor", {sum, static_cast<std::uint8_t>(xorSum ^ 0x80)}},
      {"wrong sum", {static_cast<std::uint8_t>(sum + 1), xorSum}},
      {"sum and xor swapped", {xorSum, sum}},
      {"xor missing", {sum}},
  };
  for (const bool inFirstPass : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name + (inFirstPass ? " in the first pass" : " in the second pass"));
      // Each case gets its own line, ui and link, so one case's script and counters do not carry
      // into the next.
      TScriptedLine caseLine;
      TScriptedUi caseUi;
      TProtocol caseLink{caseLine, caseUi};
      caseLink.chargerAddress = kAddress;
      CheckedPass(caseLine, page, inFirstPass ? c.checks : good);
      if (!inFirstPass) CheckedPass(caseLine, page, c.checks);

      TPageBuffer buffer = Filled(0xEE);
      EXPECT_EQ(caseLink.ReadCheckedPage(buffer), -1);
      EXPECT_EQ(buffer, Filled(0xEE));
      // A bad first pass stops before the processing stop and before the second pass, giving 256
      // steps and no processing; a bad second pass runs the full 512.
      EXPECT_EQ(caseUi.progress.size(), inFirstPass ? 256u : 512u);
      EXPECT_EQ(caseUi.processed, inFirstPass ? 0 : 1);
      // The link sends exactly the scripted bytes and nothing more after it fails.
      EXPECT_TRUE(caseLine.AllSent());
    }
  }
}

// Damage that sum and xor cannot see: the passes must agree byte for byte.
TEST_F(TransfersTest, ReadCheckedPageFailsWhenPassesThatCheckDisagree) {
  const TPageBuffer page = CountingPage();
  // Bit 1 of byte 10 (70) falls and of byte 20 (140) rises: the sum loses 2
  // and gains 2, the xor sees bit 1 change twice.
  TPageBuffer flippedBothWays = page;
  flippedBothWays[10] ^= 0x02;
  flippedBothWays[20] ^= 0x02;
  ASSERT_EQ(flippedBothWays[10], page[10] - 2);
  ASSERT_EQ(flippedBothWays[20], page[20] + 2);
  TPageBuffer exchanged = page;
  // Swapping two bytes changes neither the sum nor the xor, because neither depends on byte order.
  std::swap(exchanged[3], exchanged[200]);
  struct TCase {
    std::string name;
    TPageBuffer first, second;
  };
  const TCase cases[] = {
      {"a bit flipped both ways in the second pass", page, flippedBothWays},
      {"a bit flipped both ways in the first pass", flippedBothWays, page},
      {"two bytes exchanged in the second pass", page, exchanged},
      {"two bytes exchanged in the first pass", exchanged, page},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.first, c.second);
    // Makes sure each damaged page really passes both checks, so only the byte-for-byte comparison
    // can reject it.
    ASSERT_EQ(SumAndXor(c.first), SumAndXor(c.second));
    TScriptedLine caseLine;
    TScriptedUi caseUi;
    TProtocol caseLink{caseLine, caseUi};
    caseLink.chargerAddress = kAddress;
    CheckedPass(caseLine, c.first, SumAndXor(c.first));
    CheckedPass(caseLine, c.second, SumAndXor(c.second));

    TPageBuffer buffer = Filled(0xEE);
    EXPECT_EQ(caseLink.ReadCheckedPage(buffer), -1);
    EXPECT_EQ(buffer, Filled(0xEE));
    EXPECT_EQ(caseUi.progress.size(), 512u);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

TEST_F(TransfersTest, ReadRangeWithoutBarTouchesOnlyItsBytes) {
  const TBytes values{0x00, 0x4A, 0xFF, 0x01, 0x80};
  Select(line, kAddress);
  Address(line, 74);
  ReadsBack(line, values);
  Address(line, 74);
  ReadsBack(line, values);

  TPageBuffer buffer = Filled(0xEE);
  // false turns the bar off, hence no steps below; the processing stop between the passes still
  // happens.
  EXPECT_EQ(link.ReadRange(buffer, 74, 5, false), 0);
  for (int i = 0; i < 256; ++i) {
    const bool inRange = i >= 74 && i <= 78;
    EXPECT_EQ(buffer[i], inRange ? values[i - 74] : 0xEE) << "byte " << i;
  }
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(ui.processed, 1);
}

TEST_F(TransfersTest, ReadRangeSecondPassMustAgree) {
  Select(line, kAddress);
  Address(line, 255);
  ReadsBack(line, {0x10});
  Address(line, 255);
  ReadsBack(line, {0x11});

  TPageBuffer buffer = Filled(0xEE);
  EXPECT_EQ(link.ReadRange(buffer, 255, 1, true), -1);
  EXPECT_EQ(buffer, Filled(0xEE));
  // Two steps: the single byte in each pass.
  EXPECT_EQ(Steps(), 2);
}

// The monitor's tick (wake, select, version) may run between the passes; the
// second pass sets the address afresh and still agrees.
TEST_F(TransfersTest, ReadRangeSecondPassStartsFromAFreshAddress) {
  const TBytes values{21, 0x12, 0x34};
  Select(line, kAddress);
  Address(line, 253);
  ReadsBack(line, values);
  Select(line, kAddress);
  // The script has no bytes for Wake, and after the tick the second pass sends only its address,
  // without selecting again.
  line.Expect({Command::readVersion}, {Command::readVersion, 6});
  Address(line, 253);
  ReadsBack(line, values);
  ui.onProcess = [this] {
    std::uint8_t code = 0;
    EXPECT_EQ(link.Wake(), 0);
    EXPECT_EQ(link.SelectCharger(kAddress), 0);
    EXPECT_EQ(link.ReadSoftwareVersion(code), 0);
  };

  TPageBuffer buffer{};
  EXPECT_EQ(link.ReadRange(buffer, 253, 3, true), 0);
  EXPECT_EQ(buffer[253], 21);
  EXPECT_EQ(buffer[255], 0x34);
  // Three bytes times two passes.
  EXPECT_EQ(Steps(), 6);
}

TEST_F(TransfersTest, WriteRangeWritesThenReadsBack) {
  TPageBuffer buffer = Filled(0xEE);
  buffer[200] = 0x00;
  buffer[201] = 0x10;
  buffer[202] = 0xFF;
  Select(line, kAddress);
  Address(line, 200);
  // The first pass writes each byte; the second reads them back from the same start address.
  for (const std::uint8_t value : TBytes{0x00, 0x10, 0xFF}) WriteNext(line, value);
  Address(line, 200);
  ReadsBack(line, {0x00, 0x10, 0xFF});

  EXPECT_EQ(link.WriteRange(buffer, 200, 3), 0);
  // Three writes plus three read-backs.
  EXPECT_EQ(Steps(), 6);
  EXPECT_EQ(ui.processed, 1);
}

TEST_F(TransfersTest, WriteRangeReadBackDifferingInOneByteFails) {
  TPageBuffer buffer = CountingPage();
  const TPageBuffer before = buffer;
  Select(line, kAddress);
  Address(line, 10);
  for (int i = 10; i < 14; ++i) WriteNext(line, buffer[i]);
  Address(line, 10);
  // Only three read-backs are scripted and the third one differs; the link returns -1 and leaves
  // the buffer with the values it was given.
  ReadsBack(line, {buffer[10], buffer[11], static_cast<std::uint8_t>(buffer[12] + 1)});

  EXPECT_EQ(link.WriteRange(buffer, 10, 4), -1);
  EXPECT_EQ(buffer, before);
}

TEST_F(TransfersTest, CountZeroSelectsAndSetsTheAddressTwice) {
  // Each call, read and then write, still selects the charger and sets the address for both
  // passes, though no byte moves.
  for (int i = 0; i < 2; ++i) {
    Select(line, kAddress);
    Address(line, 10);
    Address(line, 10);
  }

  TPageBuffer buffer = Filled(0xEE);
  EXPECT_EQ(link.ReadRange(buffer, 10, 0, true), 0);
  EXPECT_EQ(link.WriteRange(buffer, 10, 0), 0);
  EXPECT_EQ(buffer, Filled(0xEE));
  EXPECT_EQ(Steps(), 0);
}

TEST_F(TransfersTest, RangesOutsideThePageFailWithoutTouchingTheLine) {
  struct TCase {
    int start;
    int count;
  };
  // 250+7 runs past byte 255, 0+257 is longer than the page, start 256 fails even with count 0,
  // and a negative start or count fails as well.
  const TCase cases[] = {{250, 7}, {0, 257}, {-1, 3}, {0, -1}, {256, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
    TPageBuffer buffer = Filled(0xEE);
    EXPECT_EQ(link.ReadRange(buffer, c.start, c.count, true), -1);
    EXPECT_EQ(link.WriteRange(buffer, c.start, c.count), -1);
    EXPECT_EQ(buffer, Filled(0xEE));
  }
  // Checked after all cases: no byte was sent and no poll was made.
  EXPECT_TRUE(line.sent.empty());
  EXPECT_EQ(line.polls, 0);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(TransfersTest, BusyIsSetOnlyWhileTheWindowProcessesMessages) {
  std::vector<int> busyAtSteps, busyAtProcessing;
  ui.onStep = [&] { busyAtSteps.push_back(link.busy); };
  ui.onProcess = [&] { busyAtProcessing.push_back(link.busy); };
  TPageBuffer buffer = Filled(0x00);
  Select(line, kAddress);
  Address(line, 0);
  WriteNext(line, 0x00);
  WriteNext(line, 0x00);
  Address(line, 0);
  ReadsBack(line, {0x00, 0x00});

  EXPECT_EQ(link.WriteRange(buffer, 0, 2), 0);
  // Two writes and two read-backs, none of them with busy set.
  EXPECT_EQ(busyAtSteps, std::vector<int>(4, 0));
  EXPECT_EQ(busyAtProcessing, std::vector<int>{1});
  EXPECT_EQ(link.busy, 0);
}

struct PrepareTransferTest : ProtocolTest {
  // Starts from a selected charger; the does-nothing test shows that an unselected one is left
  // alone.
  PrepareTransferTest() { link.selected = true; }
};

TEST_F(PrepareTransferTest, AgreedFastRateSwitchesThePort) {
  // The 0x86 echo followed by 'U' is the charger agreeing to the fast rate.
  line.Expect({0x86}, {0x86, 'U'});

  link.PrepareTransfer();
  EXPECT_TRUE(link.fastRate);
  EXPECT_EQ(link.baudRate, 4800);
  EXPECT_EQ(line.rates, std::vector<int>{4800});
  // The cooldown starts at 2000 ms whether the switch happened or not.
  EXPECT_EQ(link.transferCooldownMs, 2000);
}

TEST_F(PrepareTransferTest, RefusedOrSilentChargerIsSelectedAgainAtTheSlowRate) {
  // A 0x00 after the echo, the echo alone, and silence are all treated as a refusal.
  for (const TBytes& answer : {TBytes{0x86, 0x00}, TBytes{0x86}, TBytes{}}) {
    TScriptedLine caseLine;
    // A fresh line for each case, while the fixture's ui is shared.
    TProtocol caseLink{caseLine, ui};
    caseLink.selected = true;
    caseLink.chargerAddress = kAddress;
    caseLine.Expect({0x86}, answer);
    // After a refusal the charger is selected again, so the select is scripted after the 0x86.
    Select(caseLine, kAddress);

    caseLink.PrepareTransfer();
    EXPECT_FALSE(caseLink.fastRate);
    EXPECT_EQ(caseLink.baudRate, 2400);
    EXPECT_TRUE(caseLine.rates.empty());
    EXPECT_EQ(caseLink.transferCooldownMs, 2000);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

TEST_F(PrepareTransferTest, SecondCallWithinTheCooldownDoesNothing) {
  line.Expect({0x86}, {0x86, 0x00});
  Select(line, kAddress);

  link.PrepareTransfer();
  // Only one 0x86 is scripted, so a second request would be an unexpected byte; the cooldown is
  // not restarted either.
  link.transferCooldownMs -= 500;  // one monitor tick
  link.PrepareTransfer();
  EXPECT_EQ(link.transferCooldownMs, 1500);
}

TEST_F(PrepareTransferTest, DoesNothingWhenFastBusyUnselectedCoolingOrOnAOneRateLine) {
  const std::function<void(TProtocol&)> states[] = {
      [](TProtocol& l) { l.fastRate = true; },
      [](TProtocol& l) { l.busy = true; },
      [](TProtocol& l) { l.selected = false; },
      [](TProtocol& l) { l.transferCooldownMs = 100; },
      // A charger switched to the fast rate would be lost on a line that stays slow.
      [this](TProtocol&) { line.oneRate = true; },
  };
  // Each state is applied on top of a ready link: not fast, not busy, selected, cooldown zero,
  // rate changeable.
  for (const auto& state : states) {
    line.oneRate = false;
    link.fastRate = false;
    link.busy = false;
    link.selected = true;
    link.transferCooldownMs = 0;
    state(link);
    const int cooldown = link.transferCooldownMs;

    link.PrepareTransfer();
    EXPECT_EQ(link.transferCooldownMs, cooldown);
  }
  EXPECT_TRUE(line.sent.empty());
  EXPECT_TRUE(line.rates.empty());
}

}  // namespace
