/*
 * Tests the charger commands that clear counters, and the identity check, each on a fresh
 * TChargerFixture whose simulated charger has been in use. A test scripts the person's answers in
 * f.ui.yesNo and calls a command, through a member pointer for the clear table. It then compares
 * the simulated charger's page and the program's image byte by byte with the page as it was before
 * the call. Questions, their kinds, messages and progress lines are read back from the scripted
 * UI, and report rebuilds and success lines from the host double. The identity cases set the type
 * byte (253) and the serial bytes (254 high, 255 low) on both sides.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ChargerFixture.h"

namespace {

// Describes one clear command: the inclusive byte range it zeroes, the member to call, and the
// question it must put.
struct ClearCase {
  const char* what;
  int first, last;
  bool (TChargerCommands::*command)();
  TMessage question;
  TQuestion kind;  // what a standing answer knows it by
  bool defaultNo;  // No is what Enter chooses: erasing everything cannot be undone
};

// The ranges meet: Ah covers 82 to 149 and status covers 150 to 240, and the erase covers both.
// The fixture fills 82 to 240 with i*5+1, which is never 0 mod 256 in that range (byte 82 holds
// 411, stored as 155), so every cleared byte is seen to change.
const ClearCase kClears[] = {
    {"Ah counters",
     82,
     149,
     &TChargerCommands::ClearAhCounters,
     {"Clear Ah Counters", "Are you sure?"},
     TQuestion::clearAhCounters,
     false},
    {"status",
     150,
     240,
     &TChargerCommands::ClearStatusCounters,
     {"Clear charger status and errors", "Are you sure?"},
     TQuestion::clearStatus,
     false},
    {"all counters",
     82,
     240,
     &TChargerCommands::EraseAllCounters,
     {"Clear ALL counters", "Are you sure?"},
     TQuestion::clearAllCounters,
     true},
};

TEST(CounterCommands, ClearExactlyTheirRange) {
  for (const auto& c : kClears) {
    TChargerFixture f;
    f.image.page = f.ChargerPage();
    // Copying the charger's page puts its own serial in the image, so with the reports valid the
    // counters shown are this charger's, and the plain "Are you sure?" question is expected.
    f.image.ahReportValid = f.image.statusReportValid = 1;  // this charger's counters are shown
    const TPageBuffer before = f.ChargerPage();
    f.ui.yesNo = {true};
    EXPECT_TRUE((f.commands.*c.command)()) << c.what;
    EXPECT_EQ(f.ui.questions.at(0), c.question);
    EXPECT_EQ(f.ui.questionKinds.at(0), c.kind) << c.what;
    // The scripted UI records questions asked with No as the default; only the erase is one.
    EXPECT_EQ(f.ui.questionsDefaultNo.size(), c.defaultNo ? 1u : 0u) << c.what;
    for (int i = 0; i < 256; ++i) {
      const bool cleared = i >= c.first && i <= c.last;
      EXPECT_EQ(f.ChargerPage()[i], cleared ? 0 : before[i]) << c.what << " " << i;
      EXPECT_EQ(f.image.page[i], cleared ? 0 : before[i]) << c.what << " " << i;
    }
    EXPECT_TRUE(f.ui.messages.empty());
  }
}

TEST(CounterCommands, NoLeavesEverything) {
  for (const auto& c : kClears) {
    TChargerFixture f;
    f.image.page = f.ChargerPage();
    const TPageBuffer before = f.ChargerPage();
    // Unlike the other clear tests, f.ui.yesNo is left empty here, and neither the charger nor the
    // image may change.
    EXPECT_FALSE((f.commands.*c.command)()) << c.what;
    EXPECT_EQ(f.ChargerPage(), before);
    EXPECT_EQ(f.image.page, before);
  }
}

TEST(CounterCommands, AFailedClearShowsWhatTheChargerHolds) {
  for (const auto& c : kClears) {
    TChargerFixture f;
    f.image.page = f.ChargerPage();
    const TPageBuffer before = f.ChargerPage();
    f.ui.yesNo = {true};
    // Every read-back byte damaged once the charger is named: the write is not verified.
    f.ui.afterQuestion = [&f] { f.line.Faults().corruptProbability = 0.3; };
    EXPECT_FALSE((f.commands.*c.command)()) << c.what;
    // The failure caption is not the question title (for example "Clear Ah counters" against
    // "Clear Ah Counters"), so it is picked by range.
    const std::string caption = c.first == 82 && c.last == 149 ? "Clear Ah counters"
                                : c.first == 150               ? "Clear errors and status"
                                                               : "Clear ALL counters";
    EXPECT_EQ(f.ui.messages.at(0), (TMessage{caption, "Write error"})) << c.what;
    // Never counters outside the range.
    for (int i = 0; i < 256; ++i) {
      if (i < c.first || i > c.last) {
        EXPECT_EQ(f.image.page[i], before[i]) << i;
      }
    }
    // The clears take back what the charger holds; the erase keeps its zeros.
    const bool erase = c.first == 82 && c.last == 240;
    // rfind(prefix, 0) == 0 is a prefix test: it counts progress lines that start with "show".
    const auto shows = std::count_if(f.ui.progress.begin(), f.ui.progress.end(),
                                     [](const std::string& p) { return p.rfind("show", 0) == 0; });
    EXPECT_EQ(shows, erase ? 1 : 2) << c.what;
    if (erase) {
      for (int i = c.first; i <= c.last; ++i) EXPECT_EQ(f.image.page[i], 0) << i;
    }
  }
}

// Two Yes answers are scripted, yet no question may be asked: no service access, then no selected
// charger, must each refuse before asking.
TEST(CounterCommands, EraseNeedsServiceAccessAndACharger) {
  TChargerFixture f;
  const TPageBuffer before = f.ChargerPage();
  f.ui.yesNo = {true, true};
  f.image.serviceAccess = 0;
  EXPECT_FALSE(f.commands.EraseAllCounters());
  f.image.serviceAccess = 1;
  f.link.selected = false;
  EXPECT_FALSE(f.commands.EraseAllCounters());
  EXPECT_TRUE(f.ui.questions.empty());
  EXPECT_EQ(f.ChargerPage(), before);
}

// The host double counts report rebuilds; each clear must rebuild its own report once.
TEST(CounterCommands, ReportsAreRebuiltAfterTheirClear) {
  TChargerFixture f;
  f.ui.yesNo = {true, true};
  f.commands.ClearAhCounters();
  f.commands.ClearStatusCounters();
  EXPECT_EQ(f.host.ahReports, 1);
  EXPECT_EQ(f.host.statusReports, 1);
}

TEST(IdentityCheck, ResultsAgainstTheImage) {
  using enum TIdentity;
  // A serial of 0 or 0xFFFF counts as no serial. Types 0 and 22 give unknownType and leave
  // identityRead at 0; only a real mismatch of type or serial sets otherChargerDetected.
  const struct {
    int chargerType;
    unsigned serial;
    int imageType;
    unsigned imageSerial;
    TIdentity result;
    int identityRead, other;
  } cases[] = {
      {1, 0x1234, 1, 0x1234, sameCharger, 1, 0},  {1, 0x1234, 1, 0x1235, otherCharger, 1, 1},
      {1, 0x1234, 2, 0x1234, otherCharger, 1, 1}, {1, 0, 1, 0, noSerial, 1, 0},
      {1, 0xFFFF, 1, 0xFFFF, noSerial, 1, 0},     {0, 0x1234, 0, 0x1234, unknownType, 0, 0},
      {22, 0x1234, 1, 0x1234, unknownType, 0, 0},
  };
  for (const auto& c : cases) {
    TParameters charger = TChargerFixture::ChargerImage();
    charger.page[253] = static_cast<std::uint8_t>(c.chargerType);
    charger.page[254] = static_cast<std::uint8_t>(c.serial >> 8);
    charger.page[255] = static_cast<std::uint8_t>(c.serial);
    // The image is replaced after construction, so the charger side keeps the edited bytes and the
    // program side holds a valid set of the case's type.
    TChargerFixture f(5, 1, charger);
    f.image = ValidImage(c.imageType, 1);
    f.image.page[254] = static_cast<std::uint8_t>(c.imageSerial >> 8);
    f.image.page[255] = static_cast<std::uint8_t>(c.imageSerial);
    EXPECT_EQ(f.commands.IdentifyCharger(), c.result) << c.chargerType << " " << c.serial;
    EXPECT_EQ(f.monitor.identityRead, c.identityRead);
    EXPECT_EQ(f.monitor.otherChargerDetected, c.other);
    EXPECT_EQ(f.image.valid, 1);  // the set on show stays, whatever is plugged in
  }
  TChargerFixture lost;
  // With the line cut, the identity read fails and the charger must no longer count as selected.
  lost.line.CutAfter(0);
  EXPECT_EQ(lost.commands.IdentifyCharger(), readFailed);
  EXPECT_EQ(lost.link.selected, 0);
}

}  // namespace

namespace {

// The charger connected has serial 4660 (0x1234); the set on screen may be of
// another charger, of this one, or of none, and a script may name the charger.
TEST(CounterCommands, ActOnlyOnTheChargerThePersonMeant) {
  // shownSerial puts that serial in the image and marks its Ah report valid; required is the
  // serial a script names through requiredSerial.
  const struct {
    const char* what;
    std::optional<unsigned> shownSerial;  // none: no charger's counters are shown
    std::optional<unsigned> required;
    bool yes;
    std::string question;  // empty: none asked
    bool defaultNo, cleared;
  } cases[] = {
      {"the charger shown", 0x1234, {}, true, "Are you sure?", false, true},
      {"no charger shown", {}, {}, true, "Clear the Ah counters of charger 4660?", false, true},
      {"another charger, agreed",
       0x1122,
       {},
       true,
       "The charger connected now, serial 4660, is not the one shown, serial 4386. Clear the Ah "
       "counters of charger 4660?",
       true,
       true},
      {"another charger, declined",
       0x1122,
       {},
       false,
       "The charger connected now, serial 4660, is not the one shown, serial 4386. Clear the Ah "
       "counters of charger 4660?",
       true,
       false},
      {"named by a script", 0x1122, 4660u, true, "Clear the Ah counters of charger 4660?", false,
       true},
      {"a script names another", {}, 4386u, true, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TChargerFixture f;
    f.image.page = f.ChargerPage();
    if (c.shownSerial) {
      f.image.ahReportValid = 1;
      // 0x1122 (4386) is split into page[254]=0x11 and page[255]=0x22, the high byte first, as in
      // the identity cases.
      f.image.page[254] = static_cast<std::uint8_t>(*c.shownSerial >> 8);
      f.image.page[255] = static_cast<std::uint8_t>(*c.shownSerial);
    }
    f.commands.requiredSerial = c.required;
    const TPageBuffer before = f.ChargerPage();
    f.ui.yesNo = {c.yes};
    EXPECT_EQ(f.commands.ClearAhCounters(), c.cleared);
    // An empty question stands for a script that names another charger: nothing is asked, and a
    // message says nothing was done.
    if (c.question.empty()) {
      EXPECT_TRUE(f.ui.questions.empty());
      EXPECT_EQ(f.ui.messages.at(0).text,
                "The charger connected now, serial 4660, is not charger 4386: nothing was done.");
    } else {
      ASSERT_EQ(f.ui.questions.size(), 1u);
      EXPECT_EQ(f.ui.questions[0], (TMessage{"Clear Ah Counters", c.question}));
      EXPECT_EQ(f.ui.questionsDefaultNo.size(), c.defaultNo ? 1u : 0u);
    }
    // The total reading zero is taken as the sign that the clear reached the charger.
    EXPECT_EQ(f.ChargerPage()[PageOffset::ahTotal] == 0, c.cleared);
    if (c.cleared) {
      // The host's last success line names the charger by its serial in decimal.
      EXPECT_EQ(f.host.succeeded.back(), "Ah counters of charger 4660 cleared");
    } else {
      EXPECT_EQ(f.ChargerPage(), before);
    }
  }
}

}  // namespace
