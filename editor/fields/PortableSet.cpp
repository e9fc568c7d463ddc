#include "editor/fields/PortableSet.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"
#include "editor/fields/NamedEdits.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/fields/ShownSet.h"

namespace {

constexpr char kOptionNames[][14] = {"led", "measureAh", "tempComp", "loadTimeLimit", "fan"};
// The cells whose stored bytes a page may hide, kept as bytes where it does.
constexpr const char* kHideableCells[] = {"minCurrent", "timeLimit"};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string PhaseName(int column, const char* what) {
  return "p" + std::to_string(column) + "." + what;
}

// A condition code as a named edit takes it: off, Kx or an amount in Ah.
std::string ConditionText(int code, double ampsPerCount, const TNumberFormat& format) {
  if (code == 0) return "off";
  if (code < kLowestAhCondition) return std::to_string(code) + "x";
  return Trimmed(ConditionAhText(code, ampsPerCount, format)) + " Ah";
}

std::string OptionText(const TOptionsPanel& panel, int option) {
  const bool bits[] = {false, panel.measureAh, panel.temperatureCompensation, panel.loadTimeLimit,
                       panel.fanControl};
  if (option > 0) return bits[option] ? "1" : "0";
  switch (panel.led) {
    case LedChoice::off: return "off";
    case LedChoice::on: return "on";
    case LedChoice::blinkSlow: return "slow";
    case LedChoice::blinkFast: return "fast";
    case LedChoice::none: break;
  }
  return "?";
}

// The phase 1 to 5 of a name "pN.what", 0 for a general name.
int PhaseOf(const std::string& name) {
  if (name.size() > 3 && name[0] == 'p' && name[1] >= '1' && name[1] <= '5' && name[2] == '.')
    return name[1] - '0';
  return 0;
}

// The page bytes of phase index `k` as a phase not in use keeps them: its
// record, then its voltage, minimum and maximum current codes.
std::vector<int> PhaseBytes(int k) {
  std::vector<int> offsets;
  for (int byte = 0; byte < kPhaseRecordSize; ++byte) offsets.push_back(PhaseOffset(k, byte));
  for (const int first :
       {PageOffset::phaseMaxVoltage, PageOffset::phaseMinCurrent, PageOffset::phaseMaxCurrent})
    offsets.push_back(first + k);
  return offsets;
}

// The bytes of cell `what` of phase index `k` where the page hides them: the
// minimum current of a phase without switch (its cell shows the temperature
// compensation), the time limit of a phase that does not use it. None where
// the cell shows its value.
std::vector<int> HiddenCellBytes(const TPage& page, int k, std::string_view what) {
  const std::uint8_t switchCode = page[PhaseOffset(k, PhaseByte::switchCondition)];
  const bool timed = page[PhaseOffset(k, PhaseByte::flags)] & PhaseFlag::loadTimeLimit;
  if (what == "minCurrent" && (switchCode & kNoSwitchBit)) return {PageOffset::phaseMinCurrent + k};
  if (what == "timeLimit" && ((switchCode & kNoSwitchBit) || !timed))
    return {PhaseOffset(k, PhaseByte::timeLimit), PhaseOffset(k, PhaseByte::timeLimit) + 1};
  return {};
}

std::string HexBytes(const TPage& page, const std::vector<int>& offsets) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const int offset : offsets) {
    if (!text.empty()) text += ' ';
    text += kDigits[page[offset] >> 4];
    text += kDigits[page[offset] & 15];
  }
  return text;
}

// Bytes written as HexBytes writes them, `count` of them; none when the text is other.
std::optional<std::vector<std::uint8_t>> ReadHexBytes(const std::string& text, size_t count) {
  if (text.size() != count * 3 - 1) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 < text.size() && text[i + 2] != ' ') return std::nullopt;
    int value = 0;
    for (const char c : text.substr(i, 2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

// The names of the fields of a set of five phases, in the page's order.
const std::vector<std::string>& PortableValueNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list(kGeneralFieldNames.begin() + 1, kGeneralFieldNames.end());
    for (int column = 1; column <= kPhaseMax; ++column) {
      for (int row = kMaxVoltageRow; row <= kConditionRow; ++row)
        if (row != kConditionRow || column > 1) list.push_back(PhaseName(column, kRowNames[row]));
      for (const char* option : kOptionNames) list.push_back(PhaseName(column, option));
    }
    return list;
  }();
  return names;
}

// Applies the named values in the order that lets each one reach its byte.
class TBuilder {
 public:
  TBuilder(const TParameters& templateSet, const TPortableSet& portable,
           const TNumberFormat& format, TBuiltSet& built)
      : image_(templateSet), fields_(image_, format), built_(built) {
    for (const auto& value : portable.values) values_.emplace(value.name, value.text);
    for (const auto& value : portable.kept) kept_.emplace(value.name, value.text);
  }

  void Build(const TPortableSet& portable) {
    bool known = true;
    if (portable.phases < 1 || portable.phases > kPhaseMax) {
      built_.refused.push_back("phases: " + std::to_string(portable.phases) +
                               " is no phase count (1 to " + std::to_string(kPhaseMax) + ")");
      known = false;
    }
    if (portable.chargerType < 1 || portable.chargerType > kChargerTypeCount) {
      built_.refused.push_back("chargerType: " + std::to_string(portable.chargerType) +
                               " is no charger type (1 to " + std::to_string(kChargerTypeCount) +
                               ")");
      known = false;
    }
    if (!known) return;
    inUse_ = portable.phases;
    CheckNames(portable);
    // The template as the type's: what it pulls into the type's limits is replaced below.
    Edit("chargerType", std::to_string(portable.chargerType), Check::no);
    // Every phase open to edits, each under its lowest current so that no phase
    // power check acts on a current about to be replaced.
    Edit("phases", std::to_string(kPhaseMax), Check::no);
    for (int column = inUse_ + 1; column <= kPhaseMax; ++column) UnusedPhase(column);
    for (int column = 1; column <= inUse_; ++column)
      Edit(PhaseName(column, "maxCurrent"), "0", Check::no);
    for (int id = 1; id < kGeneralFieldCount; ++id) Value(kGeneralFieldNames[id]);
    for (int column = 1; column <= inUse_; ++column) Phase(column);
    for (int column = 1; column <= inUse_; ++column)
      for (const char* what : kHideableCells) HiddenCell(column, what);
    Edit("phases", std::to_string(portable.phases), Check::all);
    if (!built_.refused.empty()) return;
    image_.UpdateChecks();
    built_.set = image_;
  }

 private:
  enum class Check { no, all };

  void CheckNames(const TPortableSet& portable) {
    const auto& names = PortableValueNames();
    const std::string count = " (" + std::to_string(inUse_) + " phases)";
    for (const auto& value : portable.values) {
      if (std::find(names.begin(), names.end(), value.name) == names.end())
        built_.refused.push_back("unknown parameter \"" + value.name + "\"");
      else if (const int phase = PhaseOf(value.name); phase > inUse_)
        built_.refused.push_back(value.name + ": phase " + std::to_string(phase) +
                                 " is not in use" + count);
    }
    for (const auto& value : portable.kept) {
      const int phase = PhaseOf(value.name);
      const std::string what = phase ? value.name.substr(3) : "";
      if (what != "minCurrent" && what != "timeLimit" && what != "bytes")
        built_.refused.push_back("unknown kept value \"" + value.name + "\"");
      else if ((what == "bytes") != (phase > inUse_))
        built_.refused.push_back("kept " + value.name + ": phase " + std::to_string(phase) +
                                 (phase > inUse_ ? " is not in use" : " is in use") + count);
    }
    for (const auto& name : names)
      if (PhaseOf(name) <= inUse_ && !values_.count(name))
        built_.refused.push_back(name + " is missing");
  }

  // A phase not in use keeps its bytes as they were, values or not: no edit reaches them.
  void UnusedPhase(int column) {
    const auto kept = kept_.find(PhaseName(column, "bytes"));
    if (kept == kept_.end()) return;
    const std::vector<int> offsets = PhaseBytes(column - 1);
    const auto bytes = ReadHexBytes(kept->second, offsets.size());
    if (!bytes)
      return built_.refused.push_back("kept " + kept->first + "=" + kept->second + ": " +
                                      std::to_string(offsets.size()) +
                                      " bytes in hex are kept for a phase not in use");
    for (size_t i = 0; i < offsets.size(); ++i) image_.page[offsets[i]] = (*bytes)[i];
    image_.SyncReference();
  }

  // A cell the page hides keeps its bytes as they were, inside the limits or
  // not: the field's text brought back only what the page would take.
  void HiddenCell(int column, const char* what) {
    const auto kept = kept_.find(PhaseName(column, what));
    if (kept == kept_.end()) return;
    const std::vector<int> offsets = HiddenCellBytes(image_.page, column - 1, what);
    if (offsets.empty())
      return built_.refused.push_back("kept " + kept->first + ": the page shows it, the field " +
                                      "gives it");
    const auto bytes = ReadHexBytes(kept->second, offsets.size());
    if (!bytes)
      return built_.refused.push_back("kept " + kept->first + "=" + kept->second + ": " +
                                      std::to_string(offsets.size()) + " bytes in hex");
    for (size_t i = 0; i < offsets.size(); ++i) image_.page[offsets[i]] = (*bytes)[i];
    image_.SyncReference();
  }

  // One named edit; false when it was refused.
  bool Edit(const std::string& name, const std::string& text, Check check,
            std::vector<TMessage>* messages = nullptr) {
    const auto outOfLimits = check == Check::all ? TOutOfLimits::refuse : TOutOfLimits::keepAtLimit;
    const auto nonValue = check == Check::all ? TNonValue::refuse : TNonValue::keepOldValue;
    TEditResult result = ApplyNamedEdit(fields_, name + "=" + text, nonValue, outOfLimits);
    if (check == Check::no) return result.ok;
    // Every refusal names the value it refuses.
    if (!result.ok)
      built_.refused.push_back(result.error.rfind(name, 0) == 0
                                   ? result.error
                                   : name + "=" + text + ": " + result.error);
    for (auto& note : result.notes) built_.notes.push_back(std::move(note));
    if (messages) *messages = std::move(result.messages);
    return result.ok;
  }

  void Value(const std::string& name) {
    if (const auto value = values_.find(name); value != values_.end())
      Edit(name, value->second, Check::all);
  }

  void Phase(int column) {
    Value(PhaseName(column, "maxVoltage"));
    MaxCurrent(column);
    // A time limit the phase does not use comes as its kept bytes.
    if (!kept_.count(PhaseName(column, "timeLimit"))) Value(PhaseName(column, "timeLimit"));
    Value(PhaseName(column, "switch"));
    // After the switch: a phase without one takes its temperature compensation here.
    Value(PhaseName(column, "minCurrent"));
    if (column > 1) Value(PhaseName(column, "condition"));
    for (const char* option : kOptionNames) Value(PhaseName(column, option));
  }

  // A maximum current that takes the phase above the type's power is refused,
  // where the page would lower it with an error.
  void MaxCurrent(int column) {
    const std::string name = PhaseName(column, "maxCurrent");
    const auto value = values_.find(name);
    if (value == values_.end()) return;
    std::vector<TMessage> messages;
    if (Edit(name, value->second, Check::all, &messages) && !messages.empty())
      built_.refused.push_back(name + "=" + value->second + ": with " +
                               PhaseName(column, "maxVoltage") +
                               " the charging power is above the charger type's " +
                               std::to_string(image_.typeRecord->maxPowerWatts) + " W");
  }

  TParameters image_;
  TFieldEditor fields_;
  TBuiltSet& built_;
  int inUse_ = kPhaseMax;
  std::map<std::string, std::string, std::less<>> values_, kept_;
};

}  // namespace

TPortableSet PortableSetOf(const TParameters& set, const TNumberFormat& format) {
  // The set as the page shows it.
  TParameters shown = set;
  NormalizeShownSet(shown);
  TFieldEditor fields(shown, format);
  TPortableSet portable{shown.ChargerTypeIndex() + 1, shown.phaseCount, {}, {}};
  for (int id = 1; id < kGeneralFieldCount; ++id)
    portable.values.push_back({kGeneralFieldNames[id], Trimmed(fields.RenderField(id))});

  // The same page with every phase showing its time limit.
  TParameters revealed = shown;
  TFieldEditor revealedFields(revealed, format);
  const double ic = shown.typeRecord->ampsPerCount;
  for (int column = 1; column <= shown.phaseCount; ++column) {
    const int k = column - 1;
    const std::uint8_t switchCode = shown.page[PhaseOffset(k, PhaseByte::switchCondition)];
    revealed.page[PhaseOffset(k, PhaseByte::switchCondition)] = 1;
    revealed.page[PhaseOffset(k, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
    auto add = [&](const char* what, std::string text) {
      portable.values.push_back({PhaseName(column, what), std::move(text)});
    };
    add("maxVoltage", Trimmed(fields.RenderField(CellField(column, kMaxVoltageRow))));
    add("minCurrent", Trimmed(fields.RenderField(CellField(column, kMinCurrentRow))));
    add("maxCurrent", Trimmed(fields.RenderField(CellField(column, kMaxCurrentRow))));
    add("timeLimit", Trimmed(revealedFields.RenderField(CellField(column, kTimeLimitRow))));
    add("switch", SwitchConditionText(switchCode));
    const std::uint8_t condition = shown.page[PhaseOffset(k, PhaseByte::condition)];
    if (column > 1) add("condition", ConditionText(condition, ic, format));
    const TOptionsPanel options =
        OptionsPanelFromFlags(shown.page[PhaseOffset(k, PhaseByte::flags)]);
    for (int option = 0; option < static_cast<int>(std::size(kOptionNames)); ++option)
      add(kOptionNames[option], OptionText(options, option));

    for (const char* what : kHideableCells)
      if (const auto offsets = HiddenCellBytes(shown.page, k, what); !offsets.empty())
        portable.kept.push_back({PhaseName(column, what), HexBytes(shown.page, offsets)});
  }
  for (int column = shown.phaseCount + 1; column <= kPhaseMax; ++column)
    portable.kept.push_back(
        {PhaseName(column, "bytes"), HexBytes(set.page, PhaseBytes(column - 1))});
  return portable;
}

TBuiltSet BuildPortableSet(const TParameters& templateSet, const TPortableSet& portable,
                           const TNumberFormat& format) {
  TBuiltSet built;
  TBuilder(templateSet, portable, format, built).Build(portable);
  return built;
}
