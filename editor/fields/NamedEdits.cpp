/*
 * Parses one named edit, such as "p2.maxVoltage=14.4" or "restartDays+", and applies it to the
 * field editor's image the way the window commits that control. Split cuts the text into a name,
 * an operation and a value. TEditor::Apply then dispatches by name to one of these paths: raw
 * field ids, the phase count, the charger type, the general fields, the grid cells, the switch and
 * condition choices, or the option bits. Failures go into the shared TEditResult as an error text;
 * notes and window messages are added along the way. The TNonValue and TOutOfLimits policies
 * decide whether an unparsable or out-of-limits text fails the edit or is handled as the window
 * would.
 */
#include "editor/fields/NamedEdits.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "editor/fields/FieldEntry.h"
#include "editor/fields/FieldValues.h"
#include "editor/fields/Fields.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/fields/ShownSet.h"

namespace {

// set comes from NAME=TEXT; up and down come from a trailing + or -.
enum class Operation { set, up, down };

constexpr char kConditionTakes[] =
    "a condition is off, Kx (K runs of phase 1) or an amount like 120 Ah";

struct TEdit {
  std::string name;
  Operation operation = Operation::set;
  std::string text;
};

// The first '=' splits the name from the text, so the text may itself contain '='. Without '=', a
// trailing + or - after at least one character is a step: "p1.maxCurrent-" gives name
// "p1.maxCurrent" and down. A bare name or a lone "+" is no edit.
std::optional<TEdit> Split(std::string_view edit) {
  if (const auto equals = edit.find('='); equals != std::string_view::npos)
    return TEdit{std::string(edit.substr(0, equals)), Operation::set,
                 std::string(edit.substr(equals + 1))};
  if (edit.size() > 1 && (edit.back() == '+' || edit.back() == '-'))
    return TEdit{std::string(edit.substr(0, edit.size() - 1)),
                 edit.back() == '+' ? Operation::up : Operation::down, ""};
  return std::nullopt;
}

// Holds the general fields that a set or step reaches through Commit. "phases" is absent because
// Apply handles it before this lookup, and "chargerType" is handled by its own path.
const std::map<std::string, int, std::less<>>& GeneralFields() {
  static const std::map<std::string, int, std::less<>> fields = {
      {"restartDays", kRestartDaysField},         {"restartVoltage", kRestartVoltageField},
      {"minStartVoltage", kMinStartVoltageField}, {"dropCompensation", kDropCompensationField},
      {"batteryType", kBatteryTypeField},         {"tempCompensation", kTempCompensationField},
      {"maxVoltage", kMaxVoltageField},           {"battTempMin", kBattTempMinField},
      {"battTempMax", kBattTempMaxField},         {"dischargeFrom", kDischargeFromField}};
  return fields;
}

// The grid row of a per-phase name that edits a cell.
const std::map<std::string, int, std::less<>>& CellRows() {
  // "switch" and the option names have no entry because Phase sends them elsewhere. "condition" is
  // reached here only for a + or - step, since a set goes to Condition. std::less<> lets Phase
  // look up its string_view suffix directly.
  static const std::map<std::string, int, std::less<>> rows = {{"maxVoltage", kMaxVoltageRow},
                                                               {"minCurrent", kMinCurrentRow},
                                                               {"maxCurrent", kMaxCurrentRow},
                                                               {"timeLimit", kTimeLimitRow},
                                                               {"condition", kConditionRow}};
  return rows;
}

// Casting to unsigned char keeps std::isspace defined for bytes above 127.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

// Applies one parsed edit. It holds references to the field editor, its image and the caller's
// result, so it must not outlive any of them.
class TEditor {
 public:
  TEditor(TFieldEditor& fields, TNonValue nonValue, TOutOfLimits outOfLimits, TEditResult& result)
      : fields_(fields),
        image_(fields.Image()),
        nonValue_(nonValue),
        outOfLimits_(outOfLimits),
        result_(result) {}

  // The order of the tests matters: "field:" and the special names are checked before the general
  // map and the phase pattern. A phase name needs 'p', a digit 1 to 5, a dot and at least one more
  // character; "p3.fan" gives phase 3 and "fan".
  void Apply(const TEdit& edit) {
    if (edit.name.rfind("field:", 0) == 0) return RawField(edit);
    if (edit.name == "phases") return PhaseCount(edit);
    if (edit.name == "chargerType") return ChargerType(edit);
    if (const auto general = GeneralFields().find(edit.name); general != GeneralFields().end())
      return Commit(general->second, edit);
    if (edit.name.size() > 3 && edit.name[0] == 'p' && edit.name[2] == '.' && edit.name[1] >= '1' &&
        edit.name[1] <= '5')
      return Phase(edit.name[1] - '0', edit.name.substr(3), edit);
    Fail("unknown parameter \"" + edit.name + "\"");
  }

 private:
  // Marks the result failed. A later failure's text overwrites an earlier one.
  void Fail(std::string why) {
    result_.ok = false;
    result_.error = std::move(why);
  }

  void Step(int field, Operation operation) {
    if (operation == Operation::up)
      fields_.StepFieldUp(field);
    else
      fields_.StepFieldDown(field);
  }

  // Example message: "restartDays=abc: not a number; restartDays takes …", where the last part is
  // what FieldTakes reports.
  void FailNonValue(const TEdit& edit, const std::string& why, const std::string& takes) {
    Fail(edit.name + "=" + edit.text + ": " + why + "; " + edit.name + " takes " + takes);
  }

  // A value not stored as typed: noted, or the edit refused where a value
  // outside the limits is to be refused.
  void Note(const TEdit& edit, const std::string& text, bool outOfLimits,
            const std::string& takes) {
    // Only an out-of-limits note fails, and only under refuse; every other note is recorded.
    if (outOfLimits && outOfLimits_ == TOutOfLimits::refuse)
      return Fail(edit.name + "=" + edit.text + ": outside the limits; " + edit.name + " takes " +
                  takes);
    result_.notes.push_back(edit.name + ": " + text);
  }

  // A control's text committed, or a key step in it, as the window does.
  void Commit(int field, const TEdit& edit) {
    if (edit.operation == Operation::set) {
      // Under refuse, a text that NotAValue rejects fails before the page is touched. Under
      // keepOldValue the text goes on to ParseField, which keeps the old value as the window does.
      if (nonValue_ == TNonValue::refuse)
        if (const auto why = NotAValue(fields_, field, edit.text))
          return FailNonValue(edit, *why, FieldTakes(fields_, field));
      // The field as the page shows it, before the edit.
      NormalizeShownField(image_, field);
      const std::string before = fields_.RenderField(field);
      // The page bytes are copied so that a refused out-of-limits entry can be rolled back
      // completely.
      const TPage page = image_.page;
      const TFieldEntry entry = fields_.ParseField(field, edit.text);
      // EntryNote gets the typed text, the text shown before and the parse outcome, and yields a
      // note only when the value was not stored as typed.
      if (const auto note = EntryNote(fields_, field, edit.text, before, entry)) {
        Note(edit, note->text, note->OutOfLimits(), FieldTakes(fields_, field));
        if (!result_.ok) {
          image_.page = page;  // a refused edit changes nothing
          return;
        }
      }
    } else {
      Step(field, edit.operation);
    }
    // The sync also runs after a kept-at-limit note, so only a refused edit skips it.
    image_.SyncReference();
  }

  // "field:" is six characters long, so "field:12=5" commits the text "5" to id 12. Steps are
  // refused on raw fields.
  void RawField(const TEdit& edit) {
    const auto id = ReadWholeNumber(edit.name.substr(6));
    if (!id || *id < 0 || *id >= kFieldCount || edit.operation != Operation::set)
      return Fail("\"" + edit.name + "\" needs a field id 0 to 45 and a text");
    Commit(*id, edit);
  }

  void PhaseCount(const TEdit& edit) {
    int count = image_.phaseCount;
    if (edit.operation == Operation::set) {
      // PhaseCountFromText already clamps to 1..kPhaseMax, so typed differs from the number read
      // whenever the text lies outside that range.
      const auto typed = PhaseCountFromText(edit.text);
      const std::string takes = "1 to " + std::to_string(kPhaseMax);
      if (!typed && nonValue_ == TNonValue::refuse)
        return FailNonValue(edit, "not a whole number", takes);
      // A negative text still parses, clamped to 1, so refuse needs this separate check.
      // ReadWholeNumber has a value here because typed has one.
      if (typed && nonValue_ == TNonValue::refuse && ReadWholeNumber(edit.text) < 0)
        return FailNonValue(edit, "a negative number", takes);
      if (!typed) {
        // The count stays; the control's own conversion error is all that shows.
        result_.messages.push_back({"", "'" + edit.text + "' is not a valid integer value"});
        return;
      }
      count = *typed;
      // Example: "9" gives asked 9 and count 5, so the note reads "phases: 9 is above the limit;
      // kept 5". "0" gives count 1 and "below".
      if (const auto asked = ReadWholeNumber(edit.text); asked != count) {
        Note(edit,
             Trimmed(edit.text) + (asked < count ? " is below" : " is above") +
                 " the limit; kept " + std::to_string(count),
             true, takes);
        if (!result_.ok) return;
      }
    } else {
      // A step is clamped to 1..kPhaseMax. A step past either end changes nothing and leaves the
      // modified flag alone.
      count = std::clamp(count + (edit.operation == Operation::up ? 1 : -1), 1, kPhaseMax);
      if (count == image_.phaseCount) return;
    }
    SetPhaseCount(image_, count);
    // Chosen as from the list, even the same count: the set counts as changed.
    image_.modified = true;
  }

  void ChargerType(const TEdit& edit) {
    const auto number = ReadWholeNumber(edit.text);
    // Only a set with a whole number from 1 to kChargerTypeCount is accepted. The page stores the
    // number zero-based, so type 1 is byte 0.
    if (edit.operation != Operation::set || !number || *number < 1 || *number > kChargerTypeCount)
      return Fail("chargerType takes a charger type number 1 to 22");
    image_.page[PageOffset::chargerType] = static_cast<std::uint8_t>(*number - 1);
    // The type record is selected before the limit check because LimitToChargerType reads its
    // maximum power and clamps to the type's limits.
    image_.SelectTypeRecord();
    image_.CheckCalibration();
    // Only a limit check that changed page bytes adds the message the window would show.
    if (const auto limit = LimitToChargerType(fields_); limit.limited)
      result_.messages.push_back(LimitedMessage(limit));
    image_.SyncReference();
  }

  void Phase(int phase, std::string_view what, const TEdit& edit) {
    // Phases beyond the count in use are refused; for example, p4 fails when 3 phases are in use.
    if (phase > image_.phaseCount)
      return Fail("phase " + std::to_string(phase) + " is not in use (" +
                  std::to_string(image_.phaseCount) + " phases)");
    const int k = phase - 1;
    if (what == "switch") return SwitchCondition(k, edit);
    if (what == "condition" && phase == 1) return Fail("phase 1 always runs: it has no condition");
    // A condition step falls through to CellRows and is committed on the grid cell like any other
    // cell.
    if (what == "condition" && edit.operation == Operation::set) return Condition(k, edit);
    if (const auto row = CellRows().find(what); row != CellRows().end()) {
      Commit(CellField(phase, row->second), edit);
      if (!result_.ok) return;
      // Leaving a voltage or current cell checks the phase power.
      if (row->second == 1 || row->second == 3) {
        const auto power = fields_.CheckPhasePower(k, edit.operation == Operation::up);
        if (power.message) result_.messages.push_back(*power.message);
      }
      return;
    }
    // Any other suffix is taken as an option name; Option fails on unknown ones.
    return Option(k, what, edit);
  }

  void SwitchCondition(int k, const TEdit& edit) {
    const auto code = SwitchConditionCode(edit.text);
    // The text must match one of kSwitchListTexts. The error lists all of them, quoted and
    // separated by commas.
    if (edit.operation != Operation::set || !code) {
      std::string list;
      for (const char* text : kSwitchListTexts)
        list += std::string(list.empty() ? "" : ", ") + "\"" + text + "\"";
      return Fail("a switch condition is one of " + list);
    }
    // The code is written straight into the phase's switch byte, without the field parser.
    image_.page[PhaseOffset(k, PhaseByte::switchCondition)] = *code;
    image_.SyncReference();
  }

  void Condition(int k, const TEdit& edit) {
    const std::string value = Trimmed(edit.text);
    TConditionPanel panel;
    // ic is the type's amps per count, which scales the Ah codes.
    const double ic = image_.typeRecord->ampsPerCount;
    if (value == "off") {
      panel.mode = ConditionMode::off;
    } else if (value.size() > 1 && value.back() == 'x') {
      const auto runs = ReadWholeNumber(std::string_view(value).substr(0, value.size() - 1));
      if (!runs || *runs < 1 || *runs > 20) return Fail("a condition of phase 1 runs is 1x to 20x");
      panel = {ConditionMode::phaseRuns, "", *runs - 1};
    } else if (value.size() > 2 && value.substr(value.size() - 2) == "Ah") {
      panel = {ConditionMode::ah, Trimmed(std::string_view(value).substr(0, value.size() - 2)), -1};
    } else {
      return Fail(kConditionTakes);
    }
    // The amount is read in every mode but checked only for Ah, where a missing or negative amount
    // fails.
    const auto amount = fields_.Format().ReadNumber(panel.ahText);
    if (panel.mode == ConditionMode::ah && (!amount || *amount < 0)) return Fail(kConditionTakes);
    const std::uint8_t code = ConditionCodeFromPanel(panel, ic, fields_.Format());
    if (panel.mode == ConditionMode::ah) {
      // An amount beyond the codes is kept at the nearest one.
      const auto kept = fields_.Format().ReadNumber(ConditionAhText(code, ic, fields_.Format()));
      const auto lowest =
          fields_.Format().ReadNumber(ConditionAhText(kLowestAhCondition, ic, fields_.Format()));
      // Code 255 is the ceiling: above means even the largest code's amount is less than the
      // amount typed. below compares with the amount of code kLowestAhCondition.
      const bool above = code == 255 && kept && *amount > *kept;
      const bool below = lowest && *amount < *lowest;
      if (above || below) {
        Note(edit,
             panel.ahText + " Ah is " + (above ? "above" : "below") + " the limit; kept " +
                 ConditionAhText(code, ic, fields_.Format()) + " Ah",
             true,
             "an amount from " + ConditionAhText(kLowestAhCondition, ic, fields_.Format()) +
                 " to " + ConditionAhText(255, ic, fields_.Format()) + " Ah");
        if (!result_.ok) return;
      }
    }
    image_.page[PhaseOffset(k, PhaseByte::condition)] = code;
    image_.SyncReference();
  }

  void Option(int k, std::string_view what, const TEdit& edit) {
    // flags refers into the page, so the assignment at the end writes the byte in place.
    std::uint8_t& flags = image_.page[PhaseOffset(k, PhaseByte::flags)];
    // The panel starts from the current byte, so an edit changes one choice and keeps the others.
    TOptionsPanel panel = OptionsPanelFromFlags(flags);
    const std::string value = Trimmed(edit.text);
    // Options have no + or - steps.
    if (edit.operation != Operation::set) return Fail("\"" + edit.name + "\" takes a value");
    if (what == "led") {
      static const std::map<std::string, LedChoice, std::less<>> leds = {
          {"off", LedChoice::off},
          {"on", LedChoice::on},
          {"slow", LedChoice::blinkSlow},
          {"fast", LedChoice::blinkFast}};
      const auto led = leds.find(value);
      if (led == leds.end()) return Fail("led is off, on, slow or fast");
      panel.led = led->second;
    } else {
      // Each bit name points at its panel member; an unknown name yields nullptr.
      bool* bit = what == "measureAh"       ? &panel.measureAh
                  : what == "tempComp"      ? &panel.temperatureCompensation
                  : what == "loadTimeLimit" ? &panel.loadTimeLimit
                  : what == "fan"           ? &panel.fanControl
                                            : nullptr;
      if (!bit) return Fail("unknown parameter \"" + edit.name + "\"");
      // After trimming, only the exact texts "0" and "1" are accepted.
      if (value != "0" && value != "1") return Fail("\"" + edit.name + "\" is 0 or 1");
      *bit = value == "1";
    }
    flags = FlagsFromOptionsPanel(panel);
    image_.SyncReference();
  }

  TFieldEditor& fields_;
  // image_ is the field editor's own image, so page changes here are what the editor then shows.
  TParameters& image_;
  TNonValue nonValue_;
  TOutOfLimits outOfLimits_;
  TEditResult& result_;
};

}  // namespace

// A text that Split rejects fails without touching the editor.
TEditResult ApplyNamedEdit(TFieldEditor& fields, std::string_view edit, TNonValue nonValue,
                           TOutOfLimits outOfLimits) {
  TEditResult result;
  const auto parts = Split(edit);
  if (!parts) {
    result.ok = false;
    result.error = "an edit is NAME=TEXT, NAME+ or NAME-, not \"" + std::string(edit) + "\"";
    return result;
  }
  // The TEditor writes into result through its reference, so result holds everything once Apply
  // returns.
  TEditor(fields, nonValue, outOfLimits, result).Apply(*parts);
  return result;
}

// The switch texts here are written out, not built from kSwitchListTexts.
std::string NamedEditHelp() {
  return "General: phases, restartDays, restartVoltage, minStartVoltage, dropCompensation,\n"
         "  batteryType, tempCompensation, maxVoltage, battTempMin, battTempMax, dischargeFrom,\n"
         "  chargerType (1..22).\n"
         "Per phase N (1..5): pN.maxVoltage, pN.minCurrent, pN.maxCurrent, pN.timeLimit (h:min),\n"
         "  pN.switch (\"no switch\", \"Ub >= Umax\", \"Ib < Imin\", \"Time or Ub>=Umax\",\n"
         "  \"Time or Ib<Imin\", \"time out\"), pN.condition (off, Kx, or an amount like 120 Ah),\n"
         "  pN.led (off, on, slow, fast), pN.measureAh, pN.tempComp, pN.loadTimeLimit, pN.fan "
         "(0/1).\n"
         "Directly: field:ID=TEXT (ID 0..45).\n";
}
