#include "editor/fields/PortableSet.h"

#include <algorithm>
#include <map>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"
#include "editor/fields/NamedEdits.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"

namespace {

constexpr char kOptionNames[][14] = {"led", "measureAh", "tempComp", "loadTimeLimit", "fan"};
// A switch condition under which a phase's minimum current cell shows the current.
constexpr char kSwitchShowingCurrent[] = "Ub >= Umax";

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

bool IsKeptName(const std::string& name) {
  return name.size() == 13 && name[0] == 'p' && name[1] >= '1' && name[1] <= '5' &&
         name.substr(2) == ".minCurrent";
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
    CheckNames(portable);
    if (portable.chargerType < 1 || portable.chargerType > kChargerTypeCount) {
      built_.refused.push_back("chargerType: " + std::to_string(portable.chargerType) +
                               " is no charger type (1 to " + std::to_string(kChargerTypeCount) +
                               ")");
      return;
    }
    // The template as the type's: what it pulls into the type's limits is replaced below.
    Edit("chargerType", std::to_string(portable.chargerType), Check::no);
    // Every phase open to edits, each under its lowest current so that no phase
    // power check acts on a current about to be replaced.
    Edit("phases", std::to_string(kPhaseMax), Check::no);
    for (int column = 1; column <= kPhaseMax; ++column) {
      Edit(PhaseName(column, "switch"), kSwitchShowingCurrent, Check::no);
      Edit(PhaseName(column, "maxCurrent"), "0", Check::no);
    }
    for (int id = 1; id < kGeneralFieldCount; ++id) Value(kGeneralFieldNames[id]);
    for (int column = 1; column <= kPhaseMax; ++column) Phase(column);
    Edit("phases", std::to_string(portable.phases), Check::all);
    if (!built_.refused.empty()) return;
    image_.UpdateChecks();
    built_.set = image_;
  }

 private:
  enum class Check { no, all };

  void CheckNames(const TPortableSet& portable) {
    const auto& names = PortableValueNames();
    for (const auto& value : portable.values)
      if (std::find(names.begin(), names.end(), value.name) == names.end())
        built_.refused.push_back("unknown parameter \"" + value.name + "\"");
    for (const auto& value : portable.kept)
      if (!IsKeptName(value.name))
        built_.refused.push_back("unknown kept parameter \"" + value.name + "\"");
    for (const auto& name : names)
      if (!values_.count(name)) built_.refused.push_back(name + " is missing");
  }

  // One named edit; false when it was refused.
  bool Edit(const std::string& name, const std::string& text, Check check,
            std::vector<TMessage>* messages = nullptr) {
    const auto outOfLimits = check == Check::all ? TOutOfLimits::refuse : TOutOfLimits::keepAtLimit;
    const auto nonValue = check == Check::all ? TNonValue::refuse : TNonValue::keepOldValue;
    TEditResult result = ApplyNamedEdit(fields_, name + "=" + text, nonValue, outOfLimits);
    if (check == Check::no) return result.ok;
    if (!result.ok) built_.refused.push_back(result.error);
    for (auto& note : result.notes) built_.notes.push_back(std::move(note));
    if (messages) *messages = std::move(result.messages);
    return result.ok;
  }

  void Value(const std::string& name) {
    if (const auto value = values_.find(name); value != values_.end())
      Edit(name, value->second, Check::all);
  }

  void Phase(int column) {
    if (const auto current = kept_.find(PhaseName(column, "minCurrent")); current != kept_.end())
      Edit(current->first, current->second, Check::all);
    Value(PhaseName(column, "maxVoltage"));
    MaxCurrent(column);
    Value(PhaseName(column, "timeLimit"));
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
  std::map<std::string, std::string, std::less<>> values_, kept_;
};

}  // namespace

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

TPortableSet PortableSetOf(const TParameters& set, const TNumberFormat& format) {
  // Rendering may normalise a page: it works on copies.
  TParameters shown = set;
  TFieldEditor fields(shown, format);
  TPortableSet portable{shown.ChargerTypeIndex() + 1, shown.phaseCount, {}, {}};
  for (int id = 1; id < kGeneralFieldCount; ++id)
    portable.values.push_back({kGeneralFieldNames[id], Trimmed(fields.RenderField(id))});
  for (int column = 1; column <= kPhaseMax; ++column)
    fields.RenderField(CellField(column, kOptionsRow));

  // The same page with every phase showing its current and its time limit.
  TParameters revealed = shown;
  TFieldEditor revealedFields(revealed, format);
  const double ic = shown.typeRecord->ampsPerCount;
  for (int column = 1; column <= kPhaseMax; ++column) {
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

    if (switchCode & kNoSwitchBit)
      portable.kept.push_back(
          {PhaseName(column, "minCurrent"),
           Trimmed(revealedFields.RenderField(CellField(column, kMinCurrentRow)))});
  }
  return portable;
}

TBuiltSet BuildPortableSet(const TParameters& templateSet, const TPortableSet& portable,
                           const TNumberFormat& format) {
  TBuiltSet built;
  TBuilder(templateSet, portable, format, built).Build(portable);
  return built;
}
