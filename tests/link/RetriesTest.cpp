#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "link/Protocol.h"
#include "sim/SimulatedLine.h"
#include "support/ScriptedUi.h"

// Transfers that repeat what a noisy line spoiled: a clean line sees exactly
// the bytes it sees without retries, a success is always exactly the charger's
// bytes (or exactly what was written), and a dead line ends the transfer.
namespace {

TPageBuffer PatternPage(std::uint32_t seed) {
  TPageBuffer page{};
  for (std::size_t i = 0; i < page.size(); ++i)
    page[i] = static_cast<std::uint8_t>((i * 7 + seed * 13) % 251);
  return page;
}

struct TLink {
  TLink(std::uint32_t seed, int retries, double drop = 0, double flip = 0)
      : line(TVirtualCharger({1, 6, 6, 5, false}, PatternPage(seed)), seed), link(line, ui) {
    link.chargerAddress = 1;
    link.retries = retries;
    // As the connection monitor leaves it: the charger selected.
    line.Faults().dropProbability = line.Faults().flipProbability = 0;
    link.SelectCharger(1);
    line.Faults().dropProbability = drop;
    line.Faults().flipProbability = flip;
  }
  TSimulatedLine line;
  TScriptedUi ui;
  TProtocol link;
};

// One transfer of each kind, its result, and whether a success holds exactly
// what it should.
struct TTransfer {
  const char* name;
  std::function<int(TLink&, TPageBuffer&)> run;
  bool writes;
};

const TTransfer kTransfers[] = {
    {"page read", [](TLink& l, TPageBuffer& b) { return l.link.ReadPage(b); }, false},
    {"checked read", [](TLink& l, TPageBuffer& b) { return l.link.ReadCheckedPage(b); }, false},
    {"range read", [](TLink& l, TPageBuffer& b) { return l.link.ReadRange(b, 0, 256, true); },
     false},
    {"write", [](TLink& l, TPageBuffer& b) { return l.link.WriteRange(b, 0, 72); }, true},
};

TPageBuffer Intended() {
  TPageBuffer intended = PatternPage(99);
  return intended;
}

TEST(Retries, ACleanLineSeesTheSameBytesWithAndWithoutRetries) {
  for (const TTransfer& t : kTransfers) {
    TLink once(1, 0), retrying(1, kDefaultTransferRetries);
    TPageBuffer a = Intended(), b = Intended();
    ASSERT_EQ(t.run(once, a), 0) << t.name;
    ASSERT_EQ(t.run(retrying, b), 0) << t.name;
    EXPECT_EQ(a, b) << t.name;
    EXPECT_EQ(once.line.BytesWritten(), retrying.line.BytesWritten()) << t.name;
    EXPECT_EQ(once.line.BytesRead(), retrying.line.BytesRead()) << t.name;
    EXPECT_EQ(once.ui.progress, retrying.ui.progress) << t.name;
    EXPECT_EQ(retrying.link.Repeats(), 0) << t.name;
  }
}

TEST(Retries, ANoisyLineGetsThroughAndNeverLies) {
  for (const TTransfer& t : kTransfers) {
    int succeeded = 0, repeated = 0;
    const int runs = 60;
    for (std::uint32_t seed = 1; seed <= runs; ++seed) {
      TLink l(seed, kDefaultTransferRetries, 0.002, 0.002);
      const TPageBuffer before = l.line.Charger().Page();
      TPageBuffer buffer = t.writes ? Intended() : TPageBuffer{};
      const TPageBuffer given = buffer;
      const int result = t.run(l, buffer);
      const TPageBuffer& charger = l.line.Charger().Page();
      if (result == 0) {
        ++succeeded;
        if (t.writes) {
          for (int i = 0; i < 72; ++i) ASSERT_EQ(charger[i], given[i]) << t.name << " " << seed;
        } else {
          ASSERT_EQ(buffer, charger) << t.name << " " << seed;
        }
      } else {
        ASSERT_EQ(buffer, given) << t.name << " " << seed;  // a failure changes nothing
      }
      for (int i = 0; i < 256; ++i)  // a charger byte is its old one or the one meant for it
        ASSERT_TRUE(charger[i] == before[i] || (t.writes && i < 72 && charger[i] == given[i]))
            << t.name << " " << seed << " byte " << i;
      if (l.link.Repeats() > 0) {
        ++repeated;
        ASSERT_FALSE(l.ui.progress.empty());
      }
    }
    std::cout << t.name << ": " << succeeded << " of " << runs << " through, " << repeated
              << " with blocks repeated\n";
    EXPECT_GE(succeeded, runs * 8 / 10) << t.name;
    EXPECT_GT(repeated, 0) << t.name;
  }
}

TEST(Retries, RepeatsAreSaidToThePerson) {
  TLink l(3, kDefaultTransferRetries, 0, 0.01);
  TPageBuffer buffer{};
  l.link.ReadPage(buffer);
  ASSERT_GT(l.link.Repeats(), 0);
  EXPECT_EQ(TProtocol::RepeatsText(1), "1 block repeated \u2014 check the cable");
  EXPECT_EQ(TProtocol::RepeatsText(2), "2 blocks repeated \u2014 check the cable");
  l.link.selected = true;
  l.link.PrepareTransfer();  // the next command counts afresh
  EXPECT_EQ(l.link.Repeats(), 0);
}

TEST(Retries, ADeadLineEndsEveryTransferAfterItsRetries) {
  for (const TTransfer& t : kTransfers) {
    TLink l(1, kDefaultTransferRetries);
    l.line.CutAfter(0);
    TPageBuffer buffer = Intended();
    const TPageBuffer given = buffer;
    EXPECT_EQ(t.run(l, buffer), -1) << t.name;
    EXPECT_EQ(buffer, given) << t.name;
    // Each try starts with a select: a dead line sees a bounded number of them.
    EXPECT_LE(l.line.BytesWritten(), 40u * (kDefaultTransferRetries + 2) + 6) << t.name;
  }
}

}  // namespace
