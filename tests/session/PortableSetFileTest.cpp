/*
 * Tests the portable JSON form of a parameter set. PortableSetOf and PortableSetJson write a set
 * as named field texts plus kept raw bytes. LoadSetForWriting reads such a file, or a .T61
 * parameter file, back onto a template, or refuses it with one message per fault. Sets read back
 * are compared by the bytes a write would send, and the charger's own bytes, such as serial number
 * and counters, must come from the template.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/AtomicFile.h"
#include "editor/fields/EditHistory.h"
#include "files/ParameterFile.h"
#include "session/PortableSetFile.h"
#include "support/RandomSets.h"
#include "support/TempDir.h"

namespace {

// A fixed number format; the expected texts below, such as "25.00", are written in it.
const TNumberFormat kFormat{".", ","};

// The bytes a write sends for the set's values: derived with the same
// calibration, whatever charger the set came from.
std::pair<TPage, int> WrittenValues(TParameters set) {
  // Ki and Ku are set to 1 on the copy so sets from different chargers are compared with one
  // calibration; charger values and check bytes are then derived again before the edit state is
  // taken.
  set.Ki = set.Ku = 1.0f;
  set.DeriveChargerValues();
  set.UpdateChecks();
  const TEditState state = EditStateOf(set);
  return {state.bytes, state.phaseCount};
}

// A template of another type and phase count than the sets built on it, with
// a serial number and counters of its own.
TParameters Template() {
  // Serial number and Ah total get values of their own so a test can tell the template's bytes
  // from the set's.
  TParameters image = ValidImage(4, 2);
  image.page[PageOffset::serialNumber] = 0x12;
  image.page[PageOffset::serialNumber + 1] = 0x34;
  image.page[PageOffset::ahTotal] = 77;
  image.UpdateChecks();
  return image;
}

struct PortableSetFiles {
  TTempDir dir;
  std::string templatePath = dir.File("New.T61");
  std::string setPath = dir.File("set.json");

  // Each instance saves its own template, so each case starts from fresh files.
  PortableSetFiles() { EXPECT_EQ(SaveFile(Template(), templatePath), kFileOk); }

  TSetForWriting Load(const std::string& json) {
    EXPECT_EQ(WriteFileAtomically(setPath, json), TWriteResult::written);
    return LoadSetForWriting(setPath, templatePath, kFormat);
  }
};

// The user bytes of phase 4: its record but the check byte, its voltage and currents.
std::vector<int> PhaseOffsetsOfFourthPhase() {
  std::vector<int> offsets;
  // Phase index 3 is the fourth phase; bytes from 0 up to but not including phaseCheck are its
  // record without the check byte.
  for (int byte = 0; byte < PhaseByte::phaseCheck; ++byte) offsets.push_back(PhaseOffset(3, byte));
  for (const int first :
       {PageOffset::phaseMaxVoltage, PageOffset::phaseMinCurrent, PageOffset::phaseMaxCurrent})
    offsets.push_back(first + 3);
  return offsets;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(PortableSetFile, ExportThenImportGivesBackTheParameterBytesOfRandomSetsOfEveryType) {
  // A fixed seed gives the same random sets on every run, so a failure can be repeated.
  std::mt19937 random(20261213);
  PortableSetFiles files;
  const TParameters templateSet = Template();
  for (int type = 0; type < kChargerTypeCount; ++type) {
    for (int n = 0; n < 20; ++n) {
      const TParameters original = RandomValidSet(random, type);
      const std::string json = PortableSetJson(PortableSetOf(original, kFormat));
      const TSetForWriting loaded = files.Load(json);
      const std::string where = "type " + std::to_string(type + 1) + " set " + std::to_string(n);
      ASSERT_TRUE(loaded.set) << where << "\n" << Lines(loaded.refused) << json;
      EXPECT_TRUE(loaded.notes.empty()) << where << "\n" << Lines(loaded.notes);
      const TParameters& built = *loaded.set;
      ASSERT_EQ(WrittenValues(built), WrittenValues(original)) << where << "\n" << json;
      EXPECT_EQ(TParameters(built).Validate(), kValid) << where;
      // The charger's own bytes are the template's.
      for (const int offset : {PageOffset::serialNumber, PageOffset::ahTotal, PageOffset::KiRaw})
        EXPECT_EQ(built.page[offset], templateSet.page[offset]) << where << " byte " << offset;
    }
  }
}

// What the page hides comes back as it was, also outside the limits and where
// it is no value at all.
TEST(PortableSetFile, KeepsWhatThePageHidesByteForByte) {
  // Phase 2 is pushed outside the limits, phase 3's time limit is set to all ones with its flag
  // cleared, and phase 4, unused with 3 phases, is filled with 0xEE; the check bytes are then
  // computed again.
  TParameters set = ValidImage(1, 3);
  set.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;  // no switch
  set.page[PageOffset::phaseMinCurrent + 1] = 0;             // below the lowest current
  set.page[PhaseOffset(1, PhaseByte::timeLimit)] = 0;        // below the shortest time
  set.page[PhaseOffset(1, PhaseByte::timeLimit) + 1] = 0;
  set.page[PhaseOffset(2, PhaseByte::flags)] &= ~PhaseFlag::loadTimeLimit;
  set.SetU16(PhaseOffset(2, PhaseByte::timeLimit), 0xFFFF);
  for (const int offset : PhaseOffsetsOfFourthPhase()) set.page[offset] = 0xEE;
  set.UpdateChecks();
  PortableSetFiles files;
  const std::string json = PortableSetJson(PortableSetOf(set, kFormat));
  const TSetForWriting loaded = files.Load(json);
  ASSERT_TRUE(loaded.set) << Lines(loaded.refused) << json;
  EXPECT_EQ(WrittenValues(*loaded.set), WrittenValues(set)) << json;
  // The same name p3.timeLimit is expected twice, once as a field text and once among the kept
  // bytes.
  EXPECT_NE(json.find("\"p3.timeLimit\": \"36:24\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"p3.timeLimit\": \"ff ff\""), std::string::npos) << json;
}

TEST(PortableSetFile, IsPrettyPrintedInThePagesOrder) {
  TParameters set = ValidImage(1, 3);
  set.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;  // no switch
  set.page[PhaseOffset(1, PhaseByte::minCurrentCounts)] = 9;
  const std::string json = PortableSetJson(PortableSetOf(set, kFormat));
  // rfind at position 0 is a starts-with test: the file must open with exactly this text, two
  // spaces per level, in page order.
  EXPECT_EQ(
      json.rfind(
          "{\n  \"chargerType\": {\n    \"code\": 2,\n    \"name\": \"TC-101 24V 17A\"\n  },\n"
          "  \"phases\": 3,\n  \"fields\": {\n    \"restartDays\": \"0\",\n"
          "    \"restartVoltage\": \"25.00\",\n",
          0),
      0u)
      << json;
  EXPECT_NE(json.find("    \"p1.fan\": \"0\",\n    \"p2.maxVoltage\": \"28.00\",\n"
                      "    \"p2.minCurrent\": \"2.4 mV/\u00B0C\",\n"),
            std::string::npos)
      << json;
  // Bytes the fields hide go under kept, and phase 4, unused here, appears as one run of hex
  // bytes.
  EXPECT_NE(
      json.find("  \"kept\": {\n    \"p2.minCurrent\": \"0a\",\n    \"p2.timeLimit\": \"40 38\",\n"
                "    \"p4.bytes\": \"c4 00 00 00 00 40 38 01 f8 b4 0a 28\",\n"),
      std::string::npos)
      << json;
}

// A missing search text fails the test, but the text comes back unchanged, so the case still runs.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PortableSetFile, RefusesWhatIsNoSetNamingEachFault) {
  const std::string valid = PortableSetJson(PortableSetOf(ValidImage(1, 3), kFormat));
  // Each case changes the valid file in one or two places and lists the expected refusal lines in
  // order, each matched as a prefix. Faults are collected rather than stopping at the first: a
  // renamed key gives both an unknown name and a missing one.
  const struct {
    std::string json;
    std::vector<std::string> refused;
  } cases[] = {
      {Replaced(valid, "\"p2.fan\"", "\"p2.colour\""),
       {"unknown parameter \"p2.colour\"", "p2.fan is missing"}},
      {Replaced(Replaced(valid, "\"p1.maxVoltage\": \"28.00\"", "\"p1.maxVoltage\": \"40\""),
                "\"battTempMax\": \"42\"", "\"battTempMax\": \"95\""),
       {"battTempMax=95: outside the limits; battTempMax takes",
        "p1.maxVoltage=40: outside the limits; p1.maxVoltage takes"}},
      {Replaced(valid, "\"p3.timeLimit\": \"8:00\"", "\"p3.timeLimit\": \"soon\""),
       {"p3.timeLimit=soon: "}},
      {Replaced(valid, "\"p2.led\": \"on\"", "\"p2.led\": \"bright\""),
       {"p2.led=bright: led is off, on, slow"}},
      {Replaced(Replaced(valid, "\"p1.maxVoltage\": \"28.00\"", "\"p1.maxVoltage\": \"33.00\""),
                "\"p1.maxCurrent\": \"4.00\"", "\"p1.maxCurrent\": \"17.00\""),
       {"p1.maxCurrent=17.00: with p1.maxVoltage the charging power is above the charger "
        "type's 500 W"}},
      {Replaced(valid, "\"phases\": 3", "\"phases\": 6"), {"phases: 6 is no phase count (1 to 5)"}},
      {Replaced(valid, "\"fields\": {\n", "\"fields\": {\n    \"p4.fan\": \"1\",\n"),
       {"p4.fan: phase 4 is not in use (3 phases)"}},
      {Replaced(valid, "\"p4.bytes\"", "\"p2.bytes\""),
       {"kept p2.bytes: phase 2 is in use (3 phases)"}},
      {Replaced(valid, "\"p5.bytes\": \"", "\"p5.bytes\": \"0x"), {"kept p5.bytes=0x"}},
      {Replaced(valid, "\"phases\": 3", "\"phases\": \"3\""), {"phases is missing"}},
      {Replaced(valid, "\"code\": 2", "\"code\": 23"), {"chargerType: 23 is no charger type"}},
      {Replaced(valid, "TC-101 24V 17A", "TC-102 24V 20A"),
       {"chargerType: code 2 is \"TC-101 24V 17A\", not \"TC-102 24V 20A\""}},
      {Replaced(valid, "\"restartDays\": \"0\"", "\"restartDays\": 0"),
       {"restartDays: the value is no text in quotes"}},
      {Replaced(valid, "\"kept\": {\n", "\"kept\": {\n    \"p2.maxCurrent\": \"1\",\n"),
       {"unknown kept value \"p2.maxCurrent\""}},
      {Replaced(valid, "\"phases\"", "\"phase\""),
       {"unknown member \"phase\"", "phases is missing"}},
      {valid.substr(0, valid.size() - 3), {"no JSON: "}},
      {"[]", {"no JSON object"}},
  };
  for (const auto& c : cases) {
    PortableSetFiles files;
    const TSetForWriting loaded = files.Load(c.json);
    // A refused set gives no set but is not unreadable, since the file itself was read.
    EXPECT_FALSE(loaded.set) << c.json;
    EXPECT_FALSE(loaded.unreadable);
    // The count must match exactly, so an extra refusal fails the case.
    ASSERT_EQ(loaded.refused.size(), c.refused.size()) << Lines(loaded.refused) << c.json;
    for (size_t i = 0; i < c.refused.size(); ++i)
      EXPECT_EQ(loaded.refused[i].rfind(c.refused[i], 0), 0u)
          << loaded.refused[i] << "\nexpected: " << c.refused[i];
  }
}

TEST(PortableSetFile, ReadsParameterFilesAndSaysWhatCannotBeRead) {
  PortableSetFiles files;
  const TParameters set = ValidImage(7, 4);
  ASSERT_EQ(SaveFile(set, files.dir.File("A.T61")), kFileOk);
  // A parameter file loads as exactly the page it holds, unlike the JSON form, whose charger bytes
  // come from the template.
  const auto loaded = LoadSetForWriting(files.dir.File("A.T61"), files.templatePath, kFormat);
  ASSERT_TRUE(loaded.set);
  EXPECT_EQ(loaded.set->page, set.page);
  EXPECT_EQ(loaded.set->phaseCount, 4);

  // Whatever the extension, a missing file is unreadable and gives the same error text naming the
  // path.
  for (const std::string missing : {"B.T61", "b.JSON"}) {
    const auto none = LoadSetForWriting(files.dir.File(missing), files.templatePath, kFormat);
    EXPECT_FALSE(none.set);
    EXPECT_TRUE(none.unreadable);
    EXPECT_EQ(Lines(none.refused), "Error reading file \"" + files.dir.File(missing) + "\"\n");
  }
  const std::string json = PortableSetJson(PortableSetOf(set, kFormat));
  ASSERT_EQ(WriteFileAtomically(files.setPath, json), TWriteResult::written);
  // A readable JSON set with no template file is also unreadable, with the template's own message.
  const auto noTemplate = LoadSetForWriting(files.setPath, files.dir.File("None.T61"), kFormat);
  EXPECT_TRUE(noTemplate.unreadable);
  EXPECT_EQ(Lines(noTemplate.refused),
            "File NEW not found or problem with reading from the file\n");
}

}  // namespace
