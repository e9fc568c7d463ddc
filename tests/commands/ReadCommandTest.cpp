#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ChargerFixture.h"
#include "editor/fields/FieldConstants.h"
#include "files/ParameterFile.h"
#include "support/TempDir.h"

namespace {

TEST(ReadCommand, MethodFollowsTheFirmware) {
  enum class Method { byteByByte, pageTwice, checkedTwice };
  const struct {
    int versionCode, revisionMajor;
    int revisionAfter;
    Method method;
  } cases[] = {
      {4, 1, 0xFF, Method::byteByByte},  // 2.04: 256 single-byte reads, twice
      {6, 0, 0, Method::checkedTwice},   // 2.06
      {5, 3, 3, Method::pageTwice},      // 2.05: '~' twice
      {5, 6, 6, Method::checkedTwice},   // 2.05 with revision 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.versionCode) + " rev " + std::to_string(c.revisionMajor));
    TChargerFixture f(c.versionCode, c.revisionMajor);
    f.line.Charger().OnWrite([](std::uint8_t, std::uint8_t) { FAIL() << "a read wrote"; });
    ASSERT_TRUE(f.commands.ReadParametersFromCharger());
    EXPECT_EQ(f.line.BytesWritten() > 500, c.method == Method::byteByByte);
    // Only the checked read leaves the charger's address pointer at 0xE7.
    EXPECT_EQ(f.line.Charger().Pointer() == Command::checkedPageAddress,
              c.method == Method::checkedTwice);
    EXPECT_EQ(f.image.page, f.ChargerPage());
    EXPECT_EQ(f.image.revisionMajor, c.revisionAfter);
    const auto lastShown =
        std::find_if(f.ui.progress.rbegin(), f.ui.progress.rend(),
                     [](const std::string& p) { return p.rfind("show", 0) == 0; });
    ASSERT_NE(lastShown, f.ui.progress.rend());
    EXPECT_EQ(*lastShown, "show 256 Reading parameters and data from the charger");
    // The bar ends full: two steps for every byte it was shown for.
    EXPECT_EQ(std::count(lastShown.base(), f.ui.progress.end(), "step"), 512);
    EXPECT_EQ(f.ui.progress.back(), "hide");
    EXPECT_EQ(f.image.valid, 1);
    EXPECT_EQ(f.image.ahReportValid, 1);
    EXPECT_EQ(f.image.fileName, "Charger data");
    EXPECT_EQ(f.image.modified, 0);
    EXPECT_EQ(f.monitor.rememberedSerial, 0x1234u);
    EXPECT_EQ(f.monitor.lastReadType, 1);
    EXPECT_TRUE(f.session.monitor.Running());
    EXPECT_TRUE(f.ui.messages.empty());
  }
}

TEST(ReadCommand, AFailedTransferLeavesTheSetOnShow) {
  TChargerFixture f(6, 0);
  f.image = ValidImage(2, 1);
  f.image.fileName = "edited.T61";
  f.image.ahReportValid = 1;
  f.image.page[PageOffset::restartDays] = 7;
  f.image.SyncReference();  // an edit not saved yet
  const TParameters before = f.image;
  f.ui.yesNo = {true};
  f.line.CutAfter(40);
  EXPECT_FALSE(f.commands.ReadParametersFromCharger());
  EXPECT_EQ(f.ui.messages.back(),
            (TMessage{"Read parameters from the charger",
                      "Read error\n\nCheck the cable and the communication box, then try again."}));
  EXPECT_EQ(f.image.page, before.page);
  EXPECT_EQ(f.image.valid, 1);
  EXPECT_EQ(f.image.ahReportValid, 1);
  EXPECT_EQ(f.image.modified, 1);
  EXPECT_EQ(f.image.fileName, "edited.T61");
  EXPECT_EQ(f.ui.progress.back(), "hide");
}

TEST(ReadCommand, UnsoundDataIsRefusedAndTheSetOnShowStays) {
  struct Case {
    const char* what;
    int offset;
    std::uint8_t value;
    TMessage message;
  };
  const Case cases[] = {
      {"calibration check byte", 78, 0, {"", "Bad calibration data checksum"}},
      {"Ki too high", 74, 0xA0, {"", "Bad value Ki= 1.250"}},
      {"type 23",
       PageOffset::chargerType,
       22,
       {"", "Charger type #23 not supported by this PC software => download a new version"}},
      {"phase check",
       PhaseOffset(0, PhaseByte::phaseCheck),
       0,
       {"Write parameters to charger", "Bad parameter checksum"}},
  };
  for (const auto& c : cases) {
    TParameters charger = TChargerFixture::ChargerImage();
    charger.page[c.offset] = c.value;
    if (c.offset == 74)
      charger.page[78] =
          0xAC ^ charger.page[74] ^ charger.page[75] ^ charger.page[76] ^ charger.page[77];
    TChargerFixture f(6, 0, charger);
    f.image = ValidImage(2, 1);
    const TPage shown = f.image.page;
    EXPECT_FALSE(f.commands.ReadParametersFromCharger()) << c.what;
    EXPECT_EQ(f.ui.messages.back(), c.message) << c.what;
    EXPECT_EQ(f.image.valid, 1) << c.what;
    EXPECT_EQ(f.image.page, shown) << c.what;
  }
}

TEST(ReadCommand, AskedBeforeReplacingChanges) {
  TChargerFixture f;
  f.image = ValidImage(2, 1);
  f.image.modified = 1;
  f.ui.yesNo = {false};
  EXPECT_FALSE(f.commands.ReadParametersFromCharger());
  EXPECT_EQ(f.ui.questions.at(0), (TMessage{"Parameter changed!", "Load new parameters?"}));
  EXPECT_EQ(f.ui.questionKinds.at(0), TQuestion::loadOverChanges);
  EXPECT_EQ(f.image.ChargerTypeIndex(), 2);
}

TEST(ReadCommand, TransferOfTheCompleteDataSavesUncheckedData) {
  TTempDir dir;
  TParameters charger = TChargerFixture::ChargerImage();
  charger.page[78] ^= 0x55;  // unsound calibration: transferred all the same
  TChargerFixture f(6, 0, charger);
  f.image = ValidImage(2, 1);
  f.image.modified = 1;
  const TParameters shown = f.image;
  f.ui.files = {dir.File("all")};
  EXPECT_TRUE(f.commands.TransferChargerDataToFile());
  EXPECT_TRUE(f.ui.questions.empty());  // the set on show is not replaced: nothing to ask
  EXPECT_EQ(f.image.page, shown.page);
  EXPECT_EQ(f.image.valid, 1);
  EXPECT_EQ(f.image.modified, 1);
  EXPECT_TRUE(f.session.monitor.Running());  // as it was
  TParameters saved;
  LoadFile(saved, dir.File("all.T61"));
  EXPECT_EQ(saved.page, charger.page);
  EXPECT_EQ(f.host.succeeded.back(), "Charger data saved to " + dir.File("all.T61"));

  // A cancelled save dialog saves nothing and leaves the set as it was.
  f.ui.files = {std::nullopt};
  EXPECT_FALSE(f.commands.TransferChargerDataToFile());
  EXPECT_EQ(f.image.page, shown.page);
  EXPECT_EQ(f.image.valid, 1);

  f.link.selected = false;
  EXPECT_FALSE(f.commands.TransferChargerDataToFile());
}

}  // namespace

namespace {

// After a write cut part of the way the charger may work by values its shown
// parameters no longer derive to: the read succeeds and says so.
TEST(ReadCommand, WarnsWhenTheWorkingValuesDisagreeWithTheParameters) {
  const struct {
    const char* what;
    int userByte;  // changed with its check byte, its working value left as it was
    bool warned;
  } cases[] = {
      {"consistent", -1, false},
      {"phase 1 maximum voltage", PageOffset::phaseMaxVoltage, true},
      {"maximum voltage", PageOffset::maxVoltage, true},
      {"a phase not in use", PageOffset::phaseMaxVoltage + 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TParameters charger = TChargerFixture::ChargerImage();
    if (c.userByte >= 0) {
      charger.page[c.userByte] -= 5;
      charger.UpdateChecks();
    }
    TChargerFixture f(6, 0, charger);
    ASSERT_TRUE(f.commands.ReadParametersFromCharger());
    const TMessage warning{"Read parameters from the charger",
                           "The charger's working values do not match its parameters; the last "
                           "write may have been cut. Write the parameters again."};
    EXPECT_EQ(f.ui.messages, c.warned ? std::vector<TMessage>{warning} : std::vector<TMessage>{});
    EXPECT_EQ(f.image.valid, 1);
  }
}

}  // namespace

namespace {

// What one transfer's progress shows, from the log of the scripted person.
struct TProgressShown {
  int shown = 0, said = 0, steps = 0, hidden = 0;
  bool showFirst = false;  // said and stepped only once shown
};

TProgressShown ProgressOf(const std::vector<std::string>& log) {
  TProgressShown p;
  p.showFirst = !log.empty() && log.front().rfind("show ", 0) == 0;
  for (const std::string& entry : log) {
    p.shown += entry.rfind("show ", 0) == 0;
    p.said += entry.rfind("say ", 0) == 0;
    p.steps += entry == "step";
    p.hidden += entry == "hide";
  }
  return p;
}

// Every command that reads the page shows one progress of the 512 bytes it
// moves and compares, by every read method.
TEST(ReadCommand, EveryReadShowsItsProgressOnce) {
  TTempDir dir;
  const struct {
    const char* what;
    std::function<void(TChargerFixture&)> run;
  } commands[] = {
      {"read", [](TChargerFixture& f) { EXPECT_TRUE(f.commands.ReadParametersFromCharger()); }},
      {"read and show", [](TChargerFixture& f) { f.commands.ReadParametersAndShow(); }},
      {"transfer",
       [&](TChargerFixture& f) {
         f.ui.files = {dir.File("all")};
         EXPECT_TRUE(f.commands.TransferChargerDataToFile());
       }},
      {"review", [](TChargerFixture& f) { EXPECT_TRUE(f.commands.ReviewWrite()); }},
  };
  for (const auto& [version, revision] : {std::pair{4, 1}, {5, 3}, {6, 0}}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.what) + " firmware " + std::to_string(version));
      TChargerFixture f(version, revision);
      f.image = TChargerFixture::ChargerImage();
      f.image.valid = true;
      c.run(f);
      const TProgressShown p = ProgressOf(f.ui.progress);
      EXPECT_TRUE(p.showFirst);
      EXPECT_EQ(p.shown, 1);
      EXPECT_EQ(p.said, 1);
      EXPECT_EQ(p.steps, 512);
      EXPECT_EQ(p.hidden, 1);
    }
  }
}

// A charger's set as the window and the command line have always shown it:
// a type without options keeps battery types 1 to 16, phase 1 is timed.
TPage AsShown(TPage page) {
  const int code = page[PageOffset::batteryType];
  if (page[PageOffset::chargerType] < kFirstTypeWithOptions && code >= 16 && code <= 254)
    page[PageOffset::batteryType] = 15;
  page[PhaseOffset(0, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
  return page;
}

// Read and shown, a set of every charger type, whatever its battery type byte
// and the load time limit of its phase 1, is taken in as it is shown, drawn
// once (twice where it is limited to its type), and not changed by its showing.
TEST(ReadCommand, ASetIsTakenInAsItIsShownAndDrawnOnce) {
  for (int type = 0; type < kChargerTypeCount; ++type)
    for (int code : {0, 14, 15, 16, 17, 100, 254, 255})
      for (bool timed : {false, true}) {
        SCOPED_TRACE("type " + std::to_string(type) + " code " + std::to_string(code) +
                     (timed ? " timed" : ""));
        TParameters charger = TChargerFixture::ChargerImage();
        charger.page[PageOffset::chargerType] = static_cast<std::uint8_t>(type);
        charger.page[PageOffset::batteryType] = static_cast<std::uint8_t>(code);
        std::uint8_t& flags = charger.page[PhaseOffset(0, PhaseByte::flags)];
        flags = static_cast<std::uint8_t>(timed ? flags | PhaseFlag::loadTimeLimit
                                                : flags & ~PhaseFlag::loadTimeLimit);
        charger.SelectTypeRecord();
        charger.DeriveChargerValues();
        charger.UpdateChecks();
        TChargerFixture f(6, 0, charger);
        f.commands.ReadParametersAndShow();
        ASSERT_TRUE(f.image.valid);
        const bool limited = !f.ui.messages.empty();
        // The limit to the type changes none of the two bytes.
        EXPECT_EQ(f.image.page[PageOffset::batteryType],
                  AsShown(charger.page)[PageOffset::batteryType]);
        EXPECT_EQ(f.image.page[PhaseOffset(0, PhaseByte::flags)],
                  AsShown(charger.page)[PhaseOffset(0, PhaseByte::flags)]);
        if (!limited) {
          EXPECT_EQ(f.image.page, AsShown(charger.page));
        }
        EXPECT_EQ(f.host.refreshed, limited ? 2 : 1);
        EXPECT_EQ(f.host.parameterPageShown, 1);
        // Shown, the set read is no changed set.
        if (!limited) {
          EXPECT_EQ(f.image.SyncReference(), 0);
        }
      }
}

}  // namespace
