/*
 * Runs the built simulator as a child process on a link inside a temporary folder and talks to it
 * through TPort as the PC would. Every fixture test goes through Start, which adds the link
 * argument and waits for the "ready" line before any port is opened. The simulator's stderr lands
 * in a file whose text is printed when an expectation fails. The tests cover the served and saved
 * page, checksummed reads, a large backlog, garbage input, pacing, fault options, stale links and
 * argument checking. Most of them end with Stop returning exit status 0, and several then check
 * that the link has been removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <memory>

#include "SimProcess.h"
#include "files/ParameterFile.h"
#include "link/Protocol.h"
#include "support/TempDir.h"

namespace {

// XOR with a nonzero constant means no byte equals its own index, so an offset error shows up as a
// mismatch.
TPageBuffer PatternPage() {
  TPageBuffer page{};
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  return page;
}

TBytes Bytes(const TPageBuffer& page) {
  return TBytes(page.begin(), page.end());
}

// A page read is echoed as '~' followed by every page byte, 257 bytes for the pages used here.
TBytes PageAnswer(const TPageBuffer& page) {
  TBytes answer{'~'};
  answer.insert(answer.end(), page.begin(), page.end());
  return answer;
}

// lstat rather than stat, so a symbolic link still counts as existing when its target is gone,
// like the stale link in ReplacesAStaleLinkButNoOtherFile.
bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

class SimProgram : public ::testing::Test {
 protected:
  std::string Link() const { return dir.File("charger"); }
  std::string Errors() const { return ReadText(dir.File("stderr")); }

  // Starts batlink-sim on Link() and waits until it is ready.
  TSimProcess& Start(std::vector<std::string> args) {
    // The link goes first on every command line, so all tests put it at the same path in their own
    // folder.
    args.insert(args.begin(), {"--link", Link()});
    // Assigning to sim destroys any previous TSimProcess, which kills that process if it was never
    // reaped.
    sim = std::make_unique<TSimProcess>(args, dir.File("stderr"));
    // ReadLine gives up after kStartWaitMs; an empty line means the simulator exited or stayed
    // silent, and its stderr explains why.
    EXPECT_EQ(sim->ReadLine(), "ready " + Link()) << Errors();
    return *sim;
  }

  TTempDir dir;
  std::unique_ptr<TSimProcess> sim;
};

}  // namespace

// Wake byte, select of address 3 (echoed plus the address again), a page read, then pointer 10 and
// a write of 0xC3; the write must reach the --save file once the simulator stops.
TEST_F(SimProgram, ServesThePageAndKeepsItsWrites) {
  WriteBytes(dir.File("page.bin"), Bytes(PatternPage()));
  Start({"--page", dir.File("page.bin"), "--save", dir.File("saved.bin"), "--address", "3"});
  {
    // The port lives in its own scope so it is closed before Stop.
    TPort port(Link());
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.Exchange({0xFF}, 1), TBytes{0xFF});
    EXPECT_EQ(port.Exchange({'^', 3}, 3), (TBytes{'^', 3, 3}));
    EXPECT_EQ(port.Exchange({'~'}, 257), PageAnswer(PatternPage()));
    EXPECT_EQ(port.Exchange({'F', 10, 'V', 0xC3}, 6), (TBytes{'F', 10, 10, 'V', 0xC3, 0xC3}));
  }
  EXPECT_EQ(sim->Stop(), 0) << Errors();
  EXPECT_FALSE(Exists(Link()));
  // The saved page is the served page with only the byte at pointer 10 replaced.
  TPageBuffer written = PatternPage();
  written[10] = 0xC3;
  EXPECT_EQ(ReadBytes(dir.File("saved.bin")), Bytes(written));
}

// Without --page the simulator serves Sample.T61, and at pointer 0xE7 a page read also returns the
// 8-bit sum and the XOR of the page bytes.
TEST_F(SimProgram, ServesTheSampleSetByDefaultAndOutlivesAReopenedPort) {
  TParameters sample;
  ASSERT_EQ(LoadFile(sample, std::string(BATLINK_BIN_DIR) + "/Sample.T61"), TLoadResult::ok);
  std::uint8_t sum = 0, xorSum = 0;
  for (const std::uint8_t value : sample.page) {
    // The cast keeps the sum modulo 256, as the answer carries it in one byte.
    sum = static_cast<std::uint8_t>(sum + value);
    xorSum ^= value;
  }
  TBytes checked{'F', 0xE7, 0xE7};
  const TBytes page = PageAnswer(sample.page);
  checked.insert(checked.end(), page.begin(), page.end());
  checked.insert(checked.end(), {sum, xorSum});

  Start({});
  {
    // A first port is opened, used and closed; the simulator must keep serving when the port is
    // opened again.
    TPort port(Link());
    EXPECT_EQ(port.Exchange({'^', 1, 'f'}, 5), (TBytes{'^', 1, 1, 'f', 5}));
  }
  TPort port(Link());
  // At pointer 0xFF, 'n' answers the default revision as the two bytes 1 and 5.
  EXPECT_EQ(port.Exchange({'F', 0xFF, 'n'}, 6), (TBytes{'F', 0xFF, 0xFF, 'n', 1, 5}));
  EXPECT_EQ(port.Exchange({'F', 0xE7, '~'}, checked.size()), checked);
  // SIGINT must end the simulator as cleanly as SIGTERM.
  EXPECT_EQ(sim->Stop(SIGINT), 0) << Errors();
  EXPECT_FALSE(Exists(Link()));
}

TEST_F(SimProgram, SendsWhatThePortCannotTakeAtOnceLater) {
  WriteBytes(dir.File("page.bin"), Bytes(PatternPage()));
  Start({"--page", dir.File("page.bin")});
  TPort port(Link());
  EXPECT_EQ(port.Exchange({'^', 1}, 3), (TBytes{'^', 1, 1}));
  // Far more than a terminal buffers, asked for before anything is read.
  constexpr int kReads = 1000;
  // 1000 page reads produce 257000 answer bytes, which the simulator must hold and send as the
  // port drains them.
  port.Send(TBytes(kReads, '~'));
  TBytes expected;
  for (int i = 0; i < kReads; ++i) {
    const TBytes answer = PageAnswer(PatternPage());
    expected.insert(expected.end(), answer.begin(), answer.end());
  }
  // Receive only gives up after kByteWaitMs of silence, so slow draining still collects
  // everything.
  EXPECT_EQ(port.Receive(expected.size()), expected);
  EXPECT_EQ(sim->Stop(), 0) << Errors();
}

TEST_F(SimProgram, ShrugsOffGarbage) {
  // Version 6 and revision 2.7 are set here so the final check can tell them apart from the
  // defaults.
  Start({"--version-code", "6", "--revision", "2.7"});
  TPort port(Link());
  TBytes garbage(3000);
  // A fixed linear congruential sequence makes the garbage identical on every run; only bits 16 to
  // 23 of each state are used.
  std::uint32_t state = 12345;
  for (auto& byte : garbage) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  port.Send(garbage);
  // Whatever the garbage asked for, once the line is quiet one more byte ends
  // any command still waiting for its argument.
  while (!port.Receive(4096, 300).empty()) {
  }
  // Whether this byte completes a pending argument or stands as a command of its own, afterwards
  // no command is left half read.
  port.Send({0x00});
  while (!port.Receive(4096, 300).empty()) {
  }
  // One exchange proves the simulator is in sync again: select, version 6, pointer 0xFF, revision
  // 2 and 7.
  EXPECT_EQ(port.Exchange({'^', 1, 'f', 'F', 0xFF, 'n'}, 11),
            (TBytes{'^', 1, 1, 'f', 6, 'F', 0xFF, 0xFF, 'n', 2, 7}));
  EXPECT_EQ(sim->Stop(), 0) << Errors();
}

TEST_F(SimProgram, PacedLineStillCarriesEveryByteAtBothRates) {
  WriteBytes(dir.File("page.bin"), Bytes(PatternPage()));
  Start({"--page", dir.File("page.bin"), "--pace"});
  TPort port(Link());
  // With --pace, 0x86 is answered 'U' and the page read that follows must arrive complete at the
  // fast rate; 0x00 then returns to the slow rate, where select still works.
  EXPECT_EQ(port.Exchange({'^', 1, 0x86}, 5), (TBytes{'^', 1, 1, 0x86, 'U'}));
  EXPECT_EQ(port.Exchange({'~'}, 257), PageAnswer(PatternPage()));
  port.Send({0x00});
  EXPECT_EQ(port.Exchange({'^', 1}, 3), (TBytes{'^', 1, 1}));
  EXPECT_EQ(sim->Stop(), 0) << Errors();
}

TEST_F(SimProgram, RefusesTheFastRateAndDamagesAnswersWhenAskedTo) {
  // --corrupt 1 damages every answer byte, so none of the four echoed 0xFF survives; the fixed
  // seed makes the run repeatable.
  Start({"--refuse-fast", "--corrupt", "1", "--seed", "9"});
  TPort port(Link());
  const TBytes answer = port.Exchange({0xFF, 0xFF, 0xFF, 0xFF}, 4);
  ASSERT_EQ(answer.size(), 4u);
  EXPECT_EQ(std::count(answer.begin(), answer.end(), 0xFF), 0);
  EXPECT_EQ(sim->Stop(), 0) << Errors();

  // Start replaces the first, already stopped simulator with one that answers 0x86 with 0x00
  // instead of 'U'.
  Start({"--refuse-fast"});
  TPort port2(Link());
  EXPECT_EQ(port2.Exchange({'^', 1, 0x86}, 5), (TBytes{'^', 1, 1, 0x86, 0x00}));
  EXPECT_EQ(sim->Stop(), 0) << Errors();
}

TEST_F(SimProgram, FlipsOneBitOfEveryAnswerByteWhenAskedTo) {
  Start({"--flip", "1", "--seed", "9"});
  TPort port(Link());
  const TBytes answer = port.Exchange({0xFF, 0xFF, 0xFF, 0xFF}, 4);
  ASSERT_EQ(answer.size(), 4u);
  // Each echo of 0xFF must have exactly seven bits set, meaning a single bit was cleared.
  for (const std::uint8_t value : answer) EXPECT_EQ(std::popcount(value), 7) << int{value};
  EXPECT_EQ(sim->Stop(), 0) << Errors();
}

// A symbolic link to a missing target is replaced and then removed on exit; a regular file at that
// path is refused with status 1 and left byte for byte as it was.
TEST_F(SimProgram, ReplacesAStaleLinkButNoOtherFile) {
  std::filesystem::create_symlink("/nonexistent/device", Link());
  Start({});
  EXPECT_TRUE(TPort(Link()).IsOpen());
  EXPECT_EQ(sim->Stop(), 0) << Errors();
  EXPECT_FALSE(Exists(Link()));

  WriteBytes(Link(), {1, 2, 3});
  // Built directly rather than through Start, because this run never prints "ready".
  TSimProcess refused({"--link", Link()}, dir.File("stderr"));
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(Errors().find("is not a symbolic link"), std::string::npos) << Errors();
  EXPECT_EQ(ReadBytes(Link()), (TBytes{1, 2, 3}));
}

// Every argument list below must be rejected with status 2 and a message prefixed with the program
// name; a page file that is too short instead gives status 1, names the file and leaves no link
// behind.
TEST_F(SimProgram, RejectsBadArgumentsWithUsageStatus) {
  WriteBytes(dir.File("short.bin"), TBytes(100, 0));
  const std::vector<std::vector<std::string>> rejected = {
      {},
      {"--link"},
      {"--link", Link(), "--address", "256"},
      {"--link", Link(), "--address", "-1"},
      {"--link", Link(), "--version-code", "5x"},
      {"--link", Link(), "--revision", "1"},
      {"--link", Link(), "--revision", "1.300"},
      {"--link", Link(), "--drop", "1.5"},
      {"--link", Link(), "--corrupt", "nan"},
      {"--link", Link(), "--flip", "-0.1"},
      {"--link", Link(), "--seed", "4294967296"},
      {"--link", Link(), "--baud", "9600"},
  };
  for (const auto& args : rejected) {
    TSimProcess run(args, dir.File("stderr"));
    EXPECT_EQ(run.Wait(), 2) << testing::PrintToString(args);
    // rfind at position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(Errors().rfind("batlink-sim: ", 0), 0u) << Errors();
  }
  TSimProcess badPage({"--link", Link(), "--page", dir.File("short.bin")}, dir.File("stderr"));
  EXPECT_EQ(badPage.Wait(), 1);
  EXPECT_NE(Errors().find("short.bin"), std::string::npos) << Errors();
  EXPECT_FALSE(Exists(Link()));
}
