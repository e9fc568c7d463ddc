#include <gtest/gtest.h>

#include "editor/fields/LimitCheck.h"
#include "editor/fields/NamedEdits.h"
#include "support/ImageFixture.h"

namespace {

struct Edited {
  TParameters image = ValidImage(1, 3);
  TFieldEditor fields{image, TNumberFormat{}};
  TEditResult Apply(const char* edit) { return ApplyNamedEdit(fields, edit); }
};

TEST(NamedEdits, EditsReachTheirBytes) {
  const struct {
    const char* edit;
    int offset;
    int value;
  } cases[] = {
      {"p1.maxVoltage=28.8", PageOffset::phaseMaxVoltage, 188},
      {"p2.maxVoltage+", PageOffset::phaseMaxVoltage + 1, 181},
      {"p3.minCurrent=2", PageOffset::phaseMinCurrent + 2, 20},
      {"p1.maxCurrent-", PageOffset::phaseMaxCurrent, 39},
      {"p2.timeLimit=1:30", PhaseOffset(1, PhaseByte::timeLimit), 2700 & 0xFF},
      {"p2.switch=no switch", PhaseOffset(1, PhaseByte::switchCondition), 8},
      {"p2.switch=Time or Ib<Imin", PhaseOffset(1, PhaseByte::switchCondition), 18},
      {"p2.condition=off", PhaseOffset(1, PhaseByte::condition), 0},
      {"p3.condition=7x", PhaseOffset(2, PhaseByte::condition), 7},
      {"p2.condition=100 Ah", PhaseOffset(1, PhaseByte::condition), 28},
      {"p2.condition+", PhaseOffset(1, PhaseByte::condition), 1},
      {"p1.led=off", PhaseOffset(0, PhaseByte::flags), 0x41},
      {"p2.fan=1", PhaseOffset(1, PhaseByte::flags), 0x54},
      {"p2.loadTimeLimit=0", PhaseOffset(1, PhaseByte::flags), 0x04},
      {"p3.measureAh=1", PhaseOffset(2, PhaseByte::flags),
       0x4C},  // bit 7 is restored before a write
      {"p2.tempComp=1", PhaseOffset(1, PhaseByte::flags), 0x64},
      {"restartDays=30", PageOffset::restartDays, 30},
      {"restartVoltage=25.0", PageOffset::restartVoltage, 150},
      {"minStartVoltage=10", PageOffset::minStartVoltage, 60},
      {"dropCompensation=1.2", PageOffset::dropCompensation, 120},
      {"batteryType=40", PageOffset::batteryType, 15},
      {"tempCompensation=2.7", 10, 10},
      {"maxVoltage=30", PageOffset::maxVoltage, 200},
      {"battTempMin=-20", PageOffset::battTempMin, 97},
      {"battTempMax+", PageOffset::battTempMax, 131},
      {"dischargeFrom=20", PageOffset::dischargeFrom, 100},
      {"field:11=28.8", PageOffset::phaseMaxVoltage, 188},
  };
  for (const auto& c : cases) {
    Edited e;
    const auto result = e.Apply(c.edit);
    EXPECT_TRUE(result.ok) << c.edit << ": " << result.error;
    EXPECT_EQ(e.image.page[c.offset], c.value) << c.edit;
    EXPECT_EQ(e.image.modified, 1) << c.edit;
  }
}

TEST(NamedEdits, MistakesAreRefusedWithoutAChange) {
  for (const char* edit :
       {"nothing", "volts=3", "p6.maxVoltage=3", "p4.maxVoltage=28", "p1.condition=off",
        "p2.condition=maybe", "p2.condition=21x", "p2.switch=sometimes", "p2.led=bright",
        "p2.fan=2", "chargerType=23", "chargerType=x", "field:46=1", "field:x=1", "p2.colour=1"}) {
    Edited e;
    const TPage before = e.image.page;
    const auto result = e.Apply(edit);
    EXPECT_FALSE(result.ok) << edit;
    EXPECT_FALSE(result.error.empty()) << edit;
    EXPECT_EQ(e.image.page, before) << edit;
  }
}

TEST(NamedEdits, PhaseCountFollowsTheControlRules) {
  Edited e;
  EXPECT_TRUE(e.Apply("phases=5").ok);
  EXPECT_EQ(e.image.phaseCount, 5);
  EXPECT_EQ(e.image.modified, 1);
  EXPECT_TRUE(e.Apply("phases+").ok);
  EXPECT_EQ(e.image.phaseCount, 5);
  EXPECT_TRUE(e.Apply("phases=0").ok);
  EXPECT_EQ(e.image.phaseCount, 1);
  const auto typo = e.Apply("phases=x");
  EXPECT_TRUE(typo.ok);
  EXPECT_EQ(typo.messages.at(0).text, "'x' is not a valid integer value");
  EXPECT_EQ(e.image.phaseCount, 1);
}

TEST(NamedEdits, ChargerTypeAndPowerReportWhatTheWindowShows) {
  Edited e;
  e.Apply("p1.maxCurrent=17");
  const auto type = e.Apply("chargerType=15");  // a 12-V type of 8 A
  EXPECT_TRUE(type.ok);
  EXPECT_EQ(e.image.page[PageOffset::chargerType], 14);
  EXPECT_EQ(e.image.typeRecord, &CHARGER_TYPES[14]);
  ASSERT_EQ(type.messages.size(), 1u);
  EXPECT_EQ(type.messages[0].text, std::string(kLimitedMessage) +
                                       "\n\n"
                                       "Phase 1 Max. charg. current [A]: 8.50 -> 8.00");
  EXPECT_TRUE(e.Apply("chargerType=15").messages.empty());

  Edited power;
  power.Apply("p2.maxCurrent=17");
  const auto result = power.Apply("p2.maxVoltage=31");
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].title, "ERROR");
  EXPECT_EQ(power.image.page[PageOffset::phaseMaxCurrent + 1], 161);
}

// A text that is no value leaves the old one, as in the window; a script that
// asks is told which edit failed and what the field takes. A value out of
// range is clamped in both.
TEST(NamedEdits, TextsThatAreNoValueFailWhenAScriptAsks) {
  const std::string volts = "p1.maxVoltage takes 20.00 to 33.00 V in steps of 0.10";
  const struct {
    const char* edit;
    std::string error;
  } cases[] = {
      {"p1.maxVoltage=28,8", "p1.maxVoltage=28,8: not a number; " + volts},
      {"p1.maxVoltage=abc", "p1.maxVoltage=abc: not a number; " + volts},
      {"p1.maxVoltage=", "p1.maxVoltage=: not a number; " + volts},
      {"p1.maxVoltage=nan", "p1.maxVoltage=nan: not a number; " + volts},
      {"p1.maxVoltage=1e999", "p1.maxVoltage=1e999: not a number; " + volts},
      {"phases=2147483648", "phases=2147483648: not a whole number; phases takes 1 to 5"},
      {"p1.timeLimit=:",
       "p1.timeLimit=:: not a time; p1.timeLimit takes 0:01 to 36:00 (h:min, or minutes alone)"},
      {"p2.timeLimit=abc",
       "p2.timeLimit=abc: not a time; p2.timeLimit takes 0:01 to 36:00 (h:min, or minutes alone)"},
      {"restartDays=1.5", "restartDays=1.5: not a whole number; restartDays takes 0 to 255 days"},
      {"battTempMin=cold", "battTempMin=cold: not a number; battTempMin takes -32 to 10 \u00B0C"},
      {"dropCompensation=x",
       "dropCompensation=x: not a number; dropCompensation takes 0.00 to 1.20 V in steps of 0.01"},
      {"field:31=x", "field:31=x: not a value; field:31 takes no typed text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    Edited window, script;
    const TPage before = window.image.page;
    const int phases = window.image.phaseCount;
    EXPECT_TRUE(window.Apply(c.edit).ok);
    const auto refused = ApplyNamedEdit(script.fields, c.edit, TNonValue::refuse);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_EQ(script.image.page, before);
    EXPECT_EQ(script.image.phaseCount, phases);
  }
  for (const char* clamped : {"p1.maxVoltage=99", "phases=9", "restartDays=-4",
                              "p1.timeLimit=99:00", "p1.maxVoltage= 28.8 ", "p1.timeLimit=90"}) {
    Edited script;
    EXPECT_TRUE(ApplyNamedEdit(script.fields, clamped, TNonValue::refuse).ok) << clamped;
  }
}

}  // namespace
