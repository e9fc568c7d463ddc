/*
 * Tests ApplyNamedEdit, the text interface that writes page bytes through a TFieldEditor. It takes
 * edits of the form "name=value", "name+" or "name-" steps, and "field:N=value", and marks the
 * image modified. Results carry ok, an error text, notes about held values and messages like those
 * the window shows. Two policy arguments decide what happens to text that is no value (kept as
 * before, as the window does, or refused) and to a value outside the limits (held at the limit
 * with a note, or refused). Every refusal must leave the page and the phase count unchanged.
 */
#include <gtest/gtest.h>

#include "editor/fields/LimitCheck.h"
#include "editor/fields/NamedEdits.h"
#include "support/ImageFixture.h"

namespace {

// Members are initialised in declaration order, so image exists before fields is built on it. Each
// Edited is a fresh three-phase type 1 set.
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
  // Each edit gets its own Edited, so the cases cannot see each other's changes. For example,
  // "p2.maxVoltage+" steps the default 28.00 V (code 180) up one 0.10 step to 181, and
  // "p1.maxCurrent-" steps 4.00 A (40) down to 39. The time limit is a two-byte value, and only
  // its low byte is compared.
  for (const auto& c : cases) {
    Edited e;
    const auto result = e.Apply(c.edit);
    EXPECT_TRUE(result.ok) << c.edit << ": " << result.error;
    EXPECT_EQ(e.image.page[c.offset], c.value) << c.edit;
    // Every accepted edit sets modified.
    EXPECT_EQ(e.image.modified, 1) << c.edit;
  }
}

TEST(NamedEdits, MistakesAreRefusedWithoutAChange) {
  // The refused edits are: an unknown name, phase 6, phase 4 while three phases are in use, a
  // condition on phase 1, 21 runs, a fan value of 2, charger type 23, and field 46.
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
  // The phase count is held within 1 to 5, and a step up at 5 stays at 5.
  EXPECT_TRUE(e.Apply("phases=5").ok);
  EXPECT_EQ(e.image.phaseCount, 5);
  EXPECT_EQ(e.image.modified, 1);
  EXPECT_TRUE(e.Apply("phases+").ok);
  EXPECT_EQ(e.image.phaseCount, 5);
  EXPECT_TRUE(e.Apply("phases=0").ok);
  EXPECT_EQ(e.image.phaseCount, 1);
  // In the default mode a text that is not a number is still ok. The old count stays, and the
  // message the window would show is returned.
  const auto typo = e.Apply("phases=x");
  EXPECT_TRUE(typo.ok);
  EXPECT_EQ(typo.messages.at(0).text, "'x' is not a valid integer value");
  EXPECT_EQ(e.image.phaseCount, 1);
}

TEST(NamedEdits, ChargerTypeAndPowerReportWhatTheWindowShows) {
  Edited e;
  e.Apply("p1.maxCurrent=17");
  // The text is one-based, so 15 selects CHARGER_TYPES[14]. The current set to 17 A (code 170)
  // reads 8.50 A on that type and is reclamped to 8.00 A, with one message.
  const auto type = e.Apply("chargerType=15");  // a 12-V type of 8 A
  EXPECT_TRUE(type.ok);
  EXPECT_EQ(e.image.page[PageOffset::chargerType], 14);
  EXPECT_EQ(e.image.typeRecord, &CHARGER_TYPES[14]);
  ASSERT_EQ(type.messages.size(), 1u);
  EXPECT_EQ(type.messages[0].text, std::string(kLimitedMessage) +
                                       "\n\n"
                                       "Phase 1 Max. charg. current [A]: 8.50 -> 8.00");
  // Choosing the same type again has nothing left to clamp, so no message is returned.
  EXPECT_TRUE(e.Apply("chargerType=15").messages.empty());

  Edited power;
  power.Apply("p2.maxCurrent=17");
  // 31 V times 17 A is 527 W, over 500 W. The result is an ERROR message and a current of 500 / 31
  // = 16.1 A, code 161.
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
    // window uses the default mode and keeps the old value. script refuses, and its error names
    // the edit, the fault and what the field takes.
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
  // Refusing non-values does not refuse values out of range: these are held at the limit.
  // Surrounding spaces and minutes given without hours are also taken.
  for (const char* clamped : {"p1.maxVoltage=99", "phases=9", "p1.timeLimit=99:00",
                              "p1.maxVoltage= 28.8 ", "p1.timeLimit=90"}) {
    Edited script;
    EXPECT_TRUE(ApplyNamedEdit(script.fields, clamped, TNonValue::refuse).ok) << clamped;
  }
}

// A negative number is never taken for a large one or for the lowest value:
// a script is refused, as for a text that is no number. Where a field takes
// negative values, it is one.
TEST(NamedEdits, ANegativeNumberIsRefusedWhereTheFieldTakesNone) {
  const struct {
    const char* edit;
    const char* error;  // the start of the error
  } cases[] = {
      {"p1.timeLimit=-1", "p1.timeLimit=-1: a negative number; p1.timeLimit takes 0:01 to 36:00"},
      {"p1.timeLimit=-1:00", "p1.timeLimit=-1:00: a negative number; "},
      {"p1.timeLimit=0:-5", "p1.timeLimit=0:-5: a negative number; "},
      {"p2.timeLimit=2:-30", "p2.timeLimit=2:-30: a negative number; "},
      {"maxVoltage=-1", "maxVoltage=-1: a negative number; maxVoltage takes "},
      {"restartDays=-4", "restartDays=-4: a negative number; restartDays takes 0 to 255 days"},
      {"phases=-1", "phases=-1: a negative number; phases takes 1 to 5"},
      {"p2.condition=-5 Ah", "a condition is off, Kx (K runs of phase 1) or an amount like"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    Edited script;
    const TPage before = script.image.page;
    const auto refused = ApplyNamedEdit(script.fields, c.edit, TNonValue::refuse);
    EXPECT_FALSE(refused.ok);
    // rfind with position 0 only matches at the start, so each expected error is checked as a
    // prefix.
    EXPECT_EQ(refused.error.rfind(c.error, 0), 0u) << refused.error;
    EXPECT_EQ(script.image.page, before);
  }
  Edited cold;
  // A field that takes negative values accepts one in strict mode, stored as 97.
  EXPECT_TRUE(ApplyNamedEdit(cold.fields, "battTempMin=-20", TNonValue::refuse).ok);
  EXPECT_EQ(cold.image.page[PageOffset::battTempMin], 97);
}

// A value outside the limits is kept at the limit, as the window keeps it,
// and said; a strict script is refused and nothing changes.
TEST(NamedEdits, AValueOutsideTheLimitsIsKeptAtTheLimitAndSaidOrRefused) {
  const struct {
    const char* edit;
    const char* note;
  } cases[] = {
      {"battTempMax=1000", "battTempMax: 1000 is above the limit; kept 70"},
      {"battTempMin=-99", "battTempMin: -99 is below the limit; kept -32"},
      {"phases=0", "phases: 0 is below the limit; kept 1"},
      {"phases=9", "phases: 9 is above the limit; kept 5"},
      {"p1.maxVoltage=9999", "p1.maxVoltage: 9999 is above the limit; kept 33.00"},
      {"p1.timeLimit=99:00", "p1.timeLimit: 99:00 is above the limit; kept 36:00"},
      {"p2.condition=9999 Ah", "p2.condition: 9999 Ah is above the limit; kept "},
      {"p2.condition=1 Ah", "p2.condition: 1 Ah is below the limit; kept "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    Edited kept, strict;
    // By default the value is held at the limit and is still ok. The one note says which way the
    // value went and what was kept.
    const auto result = ApplyNamedEdit(kept.fields, c.edit, TNonValue::refuse);
    EXPECT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].rfind(c.note, 0), 0u) << result.notes[0];
    EXPECT_EQ(kept.image.modified, 1);

    const TPage before = strict.image.page;
    const int phases = strict.image.phaseCount;
    // With TOutOfLimits::refuse nothing is taken, so there are no notes and no power message, and
    // page and phase count stay as before.
    const auto refused =
        ApplyNamedEdit(strict.fields, c.edit, TNonValue::refuse, TOutOfLimits::refuse);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find(": outside the limits; "), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.notes.empty());
    EXPECT_TRUE(refused.messages.empty());  // no power check of a value never taken
    EXPECT_EQ(strict.image.page, before);
    EXPECT_EQ(strict.image.phaseCount, phases);
  }
  // Taken as typed, or only rounded to a step: nothing to say.
  for (const char* edit :
       {"battTempMax=50", "p1.maxVoltage=28.8", "phases=3", "p2.condition=120 Ah"}) {
    // Values inside the limits, or ones only rounded to a step, give no note even in strict mode.
    Edited e;
    const auto result = ApplyNamedEdit(e.fields, edit, TNonValue::refuse, TOutOfLimits::refuse);
    EXPECT_TRUE(result.ok) << edit << ": " << result.error;
    EXPECT_TRUE(result.notes.empty()) << edit << ": " << result.notes.at(0);
  }
}

}  // namespace
