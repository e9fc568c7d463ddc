/*
 * Drives each single-command primitive of TProtocol against a scripted line that plays the
 * charger's echoes. Each test checks the return value, the connected and selected flags, and that
 * outputs stay untouched on failure. A command is echoed byte by byte, and a wrong or missing echo
 * gives -1. Table tests build a fresh line and link for each case, so one case's leftover script
 * cannot spill into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/ChargerScript.h"
#include "link/ProtocolFixture.h"

namespace {

using namespace ChargerScript;

constexpr std::uint8_t kWake = Command::wake;
const TBytes kFourWakes{kWake, kWake, kWake, kWake};

using PrimitivesTest = ProtocolTest;

// While selected, Wake returns 0 without touching the line: no wake bytes go out, the stray byte
// is never polled, and connected keeps its false value.
TEST_F(PrimitivesTest, WakeSendsNothingWhileSelected) {
  link.selected = true;
  link.connected = false;
  line.Stray({0x12});

  EXPECT_EQ(link.Wake(), 0);
  EXPECT_TRUE(line.sent.empty());
  EXPECT_EQ(line.polls, 0);
  EXPECT_EQ(link.connected, 0);
}

TEST_F(PrimitivesTest, WakeNeedsFourEchoes) {
  struct TCase {
    std::string name;
    TBytes answer;
    int result;
    int connected;
  };
  const TCase cases[] = {
      {"all echoed", kFourWakes, 0, 1},
      {"third echo missing", {kWake, kWake}, -1, 0},
      {"third echo wrong", {kWake, kWake, 0xFE, kWake}, -1, 0},
      {"nothing echoed", {}, -1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedLine caseLine;
    TProtocol caseLink{caseLine, ui};
    // Starting from the opposite of the expected flag proves that Wake sets connected both on
    // success and on failure.
    caseLink.connected = 1 - c.connected;
    caseLine.Expect(kFourWakes, c.answer);

    EXPECT_EQ(caseLink.Wake(), c.result);
    EXPECT_EQ(caseLink.connected, c.connected);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

// '^' and the address go out; the charger echoes '^' and then the address twice. Both copies must
// match, and a failed select leaves an earlier selection standing.
TEST_F(PrimitivesTest, SelectChargerChecksBothAddressEchoes) {
  struct TCase {
    std::string name;
    int selectedBefore;
    TBytes answer;
    int result;
    int selectedAfter;
  };
  const TCase cases[] = {
      {"answered", 0, {'^', 5, 5}, 0, 1},
      {"second address wrong", 0, {'^', 5, 6}, -1, 0},
      {"second address missing", 0, {'^', 5}, -1, 0},
      {"command echo wrong", 0, {'v', 5, 5}, -1, 0},
      {"failure keeps an earlier selection", 1, {'^', 5, 6}, -1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedLine caseLine;
    TProtocol caseLink{caseLine, ui};
    caseLink.selected = c.selectedBefore;
    caseLine.Expect({'^', 5}, c.answer);

    EXPECT_EQ(caseLink.SelectCharger(5), c.result);
    EXPECT_EQ(caseLink.selected, c.selectedAfter);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

// The drain consumes waiting bytes up to and including the first 0x00; what
// follows a 0x00 is read as an echo.
TEST_F(PrimitivesTest, DrainStopsAfterAWaitingZero) {
  struct TCase {
    std::string name;
    TBytes stray;
    int result;
  };
  const TCase cases[] = {
      {"stray bytes", {0x42, 0xFF, 0x01}, 0},
      {"stray zero last", {0x42, 0x00}, 0},
      {"stray byte after a zero", {0x00, 0x42}, -1},
  };
  // With {0x00, 0x42}, the drain stops at the zero, so 0x42 is read where the '^' echo belongs and
  // the select fails. A zero that comes last is consumed and harmless.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedLine caseLine;
    TProtocol caseLink{caseLine, ui};
    caseLine.Stray(c.stray);
    Select(caseLine, 5);

    EXPECT_EQ(caseLink.SelectCharger(5), c.result);
    EXPECT_EQ(caseLink.selected, c.result == 0 ? 1 : 0);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

// SetMemoryAddress does no drain, so the stray 0x42 takes the place of the 'F' echo. The command
// fails without a single poll.
TEST_F(PrimitivesTest, CommandsWithoutDrainReadStrayBytesAsEchoes) {
  line.Stray({0x42});
  line.Expect({'F', 9}, {'F', 9, 9});

  EXPECT_EQ(link.SetMemoryAddress(9), -1);
  EXPECT_EQ(line.polls, 0);
}

TEST_F(PrimitivesTest, ArgumentCommandsEchoTheArgumentTwice) {
  Address(line, 0x20);
  WriteNext(line, 0x00);
  // The second argument echo comes back as 0x13 instead of 0x31, so the write fails even though
  // the first echo matched.
  line.Expect({'V', 0x31}, {'V', 0x31, 0x13});

  EXPECT_EQ(link.SetMemoryAddress(0x20), 0);
  EXPECT_EQ(link.WriteNextByte(0x00), 0);
  EXPECT_EQ(link.WriteNextByte(0x31), -1);
}

// Both reads accept 0x00 as a data byte. The last two scripted answers are incomplete or
// mismatched, so both reads fail and keep the values set before the call.
TEST_F(PrimitivesTest, ZeroIsDataAndOnlyATimeoutFails) {
  ReadNext(line, 0x00);
  line.Expect({'f'}, {'f', 0x00});
  line.Expect({'v'}, {'v'});
  line.Expect({'f'}, {'v', 0x06});

  std::uint8_t value = 0x99;
  EXPECT_EQ(link.ReadNextByte(value), 0);
  EXPECT_EQ(value, 0x00);
  std::uint8_t code = 0x99;
  EXPECT_EQ(link.ReadSoftwareVersion(code), 0);
  EXPECT_EQ(code, 0x00);

  value = 0x77;
  EXPECT_EQ(link.ReadNextByte(value), -1);
  EXPECT_EQ(value, 0x77);
  code = 0x77;
  EXPECT_EQ(link.ReadSoftwareVersion(code), -1);
  EXPECT_EQ(code, 0x77);
}

// After the 0x86 echo, 'U' means agreed (1), and any other byte, 0x00 included, means refused (0).
// A missing or wrong byte is -1. This call never changes the line's rate.
TEST_F(PrimitivesTest, SwitchToFastRateTellsAgreedRefusedAndSilent) {
  struct TCase {
    std::string name;
    TBytes answer;
    int result;
  };
  const TCase cases[] = {
      {"agreed", {0x86, 'U'}, 1},
      {"refused with 0x00", {0x86, 0x00}, 0},
      {"refused with another byte", {0x86, 'u'}, 0},
      {"echo only", {0x86}, -1},
      {"wrong echo", {0x85, 'U'}, -1},
      {"silent", {}, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedLine caseLine;
    TProtocol caseLink{caseLine, ui};
    caseLine.Expect({0x86}, c.answer);

    EXPECT_EQ(caseLink.SwitchToFastRate(), c.result);
    EXPECT_TRUE(caseLine.AllSent());
    EXPECT_TRUE(caseLine.rates.empty());
  }
}

// ReadRevision selects the charger, points the memory address at 0xFF, sends 'n' and reads the
// major and then the minor byte.
TEST_F(PrimitivesTest, ReadRevisionSelectsAndPointsAtTheRevision) {
  link.chargerAddress = 0x305;  // only the low byte goes out
  Select(line, 5);
  Address(line, 0xFF);
  line.Expect({'n'}, {'n', 2, 0x00});

  std::uint8_t major = 0, minor = 0x99;
  EXPECT_EQ(link.ReadRevision(major, minor), 0);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 0x00);
  EXPECT_EQ(link.selected, 1);
}

// Each case breaks one step later than the one before. The script being fully used shows that no
// step after the failure sent anything, and the 0x77 outputs stay unchanged.
TEST_F(PrimitivesTest, ReadRevisionStopsAtTheFirstFailure) {
  struct TCase {
    std::string name;
    std::function<void(TScriptedLine&)> script;
  };
  const TCase cases[] = {
      {"select fails",
       [](TScriptedLine& l) {
         l.Expect({'^', 5}, {'^', 5, 4});
       }},
      {"address fails",
       [](TScriptedLine& l) {
         Select(l, 5);
         // The address answer lacks its second argument echo.
         l.Expect({'F', 0xFF}, {'F', 0xFF});
       }},
      {"no echo of n",
       [](TScriptedLine& l) {
         Select(l, 5);
         Address(l, 0xFF);
         // 'n' goes out, but nothing is echoed.
         l.Expect({'n'});
       }},
      {"minor missing",
       [](TScriptedLine& l) {
         Select(l, 5);
         Address(l, 0xFF);
         l.Expect({'n'}, {'n', 2});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedLine caseLine;
    TProtocol caseLink{caseLine, ui};
    caseLink.chargerAddress = kAddress;
    c.script(caseLine);

    std::uint8_t major = 0x77, minor = 0x77;
    EXPECT_EQ(caseLink.ReadRevision(major, minor), -1);
    EXPECT_EQ(major, 0x77);
    EXPECT_EQ(minor, 0x77);
    EXPECT_TRUE(caseLine.AllSent());
  }
}

}  // namespace
