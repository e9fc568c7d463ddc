/*
 * Checks a typed text against the kind of text its field reads, and describes in words what a
 * field takes. Each field kind maps to a TextKind; the min current of a phase whose
 * switch-condition byte has kNoSwitchBit is read as a compensation. NotAValue first checks that
 * the text parses as that kind, then refuses a negative number unless the field's shown low end
 * starts with '-'. FieldTakes finds the range by trying it: on a copy of the parameters it types a
 * far negative and a far positive value, reads what the field shows for each, and steps once up
 * from the low end to measure the step.
 */
#include "editor/fields/FieldValues.h"

#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"

namespace {

enum class TextKind { number, wholeNumber, time, compensation, none };

// The phase count and the fields chosen from a list or a panel read no typed text.
TextKind KindOfText(FieldKind kind, const TParameters& image, int phase) {
  switch (kind) {
    case FieldKind::restartDays:
    case FieldKind::batteryType: return TextKind::wholeNumber;
    case FieldKind::timeLimit: return TextKind::time;
    case FieldKind::phaseMinCurrent:
      return image.page[PhaseOffset(phase, PhaseByte::switchCondition)] & kNoSwitchBit
                 ? TextKind::compensation
                 : TextKind::number;
    case FieldKind::restartVoltage:
    case FieldKind::minStartVoltage:
    case FieldKind::dropCompensation:
    case FieldKind::tempCompensation:
    case FieldKind::maxVoltage:
    case FieldKind::battTempMin:
    case FieldKind::battTempMax:
    case FieldKind::dischargeFrom:
    case FieldKind::phaseMaxVoltage:
    case FieldKind::phaseMaxCurrent: return TextKind::number;
    case FieldKind::phaseCount:
    case FieldKind::switchCondition:
    case FieldKind::firstPhaseCondition:
    case FieldKind::condition:
    case FieldKind::options: return TextKind::none;
  }
  return TextKind::none;
}

// Each unit starts with a space so it can follow the high end directly.
const char* Unit(FieldKind kind) {
  switch (kind) {
    case FieldKind::restartDays: return " days";
    case FieldKind::tempCompensation: return " mV/\u00B0C";
    case FieldKind::battTempMin:
    case FieldKind::battTempMax: return " \u00B0C";
    case FieldKind::phaseMinCurrent:
    case FieldKind::phaseMaxCurrent: return " A";
    case FieldKind::restartVoltage:
    case FieldKind::minStartVoltage:
    case FieldKind::dropCompensation:
    case FieldKind::maxVoltage:
    case FieldKind::dischargeFrom:
    case FieldKind::phaseMaxVoltage: return " V";
    default: return "";
  }
}

// Trims tabs as well as spaces.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "h:min" with whole hours and minutes, or whole minutes alone.
bool IsTimeText(std::string_view text) {
  // Only the first colon splits: "1:30" needs both sides to be whole numbers, "90" is read as
  // minutes alone.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return ReadWholeNumber(text).has_value();
  return ReadWholeNumber(text.substr(0, colon)) && ReadWholeNumber(text.substr(colon + 1));
}

// A temperature compensation as the cell shows it: a number, "mV/°C" after it or not.
bool IsCompensationText(const TNumberFormat& format, std::string_view text) {
  constexpr std::string_view kUnit = "mV/\u00B0C";
  // Trimmed first, so trailing blanks do not hide the unit; "2.5" and "2.5 mV/°C" both pass.
  text = Trimmed(text);
  if (text.ends_with(kUnit)) text.remove_suffix(kUnit.size());
  return format.ReadNumber(text).has_value();
}

// The decimals a shown value has.
int DecimalsOf(const std::string& shown, const std::string& decimal) {
  const auto at = shown.find(decimal);
  if (at == std::string::npos) return 0;
  int digits = 0;
  // Counts only digits after the separator and stops at the unit: "0.10 V" gives 2.
  for (auto i = at + decimal.size(); i < shown.size() && shown[i] >= '0' && shown[i] <= '9'; ++i)
    ++digits;
  return digits;
}

// Whether a text that is a value of its kind is below zero.
bool IsNegative(TextKind kind, const TNumberFormat& format, std::string_view text) {
  // A text that does not read gives no value and so counts as not negative.
  auto below = [](auto value) { return value && *value < 0; };
  switch (kind) {
    case TextKind::number: return below(format.ReadNumber(text));
    case TextKind::wholeNumber: return below(ReadWholeNumber(text));
    case TextKind::time: {
      const auto colon = text.find(':');
      // A time is negative when either part is: "-1:30" or "1:-5".
      if (colon == std::string_view::npos) return below(ReadWholeNumber(text));
      return below(ReadWholeNumber(text.substr(0, colon))) ||
             below(ReadWholeNumber(text.substr(colon + 1)));
    }
    case TextKind::compensation: {
      constexpr std::string_view kUnit = "mV/\u00B0C";
      text = Trimmed(text);
      if (text.ends_with(kUnit)) text.remove_suffix(kUnit.size());
      return below(format.ReadNumber(text));
    }
    case TextKind::none: break;
  }
  return false;
}

// Gives the reason a text is refused, or nothing when it reads as its kind; TextKind::none is
// always refused with "not a value".
std::optional<std::string> NotOfItsKind(TextKind kind, const TNumberFormat& format,
                                        std::string_view text) {
  switch (kind) {
    case TextKind::number:
      if (format.ReadNumber(text)) return std::nullopt;
      return "not a number";
    case TextKind::wholeNumber:
      if (ReadWholeNumber(text)) return std::nullopt;
      return "not a whole number";
    case TextKind::time:
      if (IsTimeText(text)) return std::nullopt;
      return "not a time";
    case TextKind::compensation:
      if (IsCompensationText(format, text)) return std::nullopt;
      return "not a number";
    case TextKind::none: break;
  }
  return "not a value";
}

}  // namespace

std::optional<std::string> NotAValue(TFieldEditor& fields, int fieldId, std::string_view text) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TextKind kind = KindOfText(f.kind, fields.Image(), f.phase);
  if (auto why = NotOfItsKind(kind, fields.Format(), text)) return why;
  // The editor would read a negative number as a large one or as the lowest
  // value: neither is what was asked for.
  const auto limits = FieldLimits(fields, fieldId);
  const bool takesNegatives = limits && limits->low.starts_with('-');
  if (!takesNegatives && IsNegative(kind, fields.Format(), text)) return "a negative number";
  return std::nullopt;
}

std::string FieldTakes(TFieldEditor& fields, int fieldId) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  // Found out on a copy with the field's own clamping and stepping.
  TParameters copy = fields.Image();
  TFieldEditor scratch(copy, fields.Format());
  const TextKind kind = KindOfText(f.kind, copy, f.phase);
  if (kind == TextKind::none) return "no typed text";
  if (kind == TextKind::time) {
    // Shown only where the phase has a time limit.
    copy.page[PhaseOffset(f.phase, PhaseByte::switchCondition)] &= ~kNoSwitchBit;
    copy.page[PhaseOffset(f.phase, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
  }
  const bool whole = kind == TextKind::wholeNumber;
  // Far beyond any limit, so ParseField clamps them to the ends; a time takes "99999" as minutes
  // alone.
  const std::string far = kind == TextKind::time ? "99999" : "1000000";
  auto shown = [&](const std::string& typed) {
    scratch.ParseField(fieldId, typed);
    return std::string(Trimmed(scratch.RenderField(fieldId)));
  };
  // Order matters: the low end is typed first, the step up is measured from it, and the high end
  // is typed last. A time's low end is typed as "0", since a negative time is refused.
  const std::string low = shown(kind == TextKind::time ? "0" : "-" + far);
  scratch.StepFieldUp(fieldId);
  // The step is this number less the low end: low "20.00" stepped to 20.10 gives 0.10.
  const double stepped = scratch.RenderedNumber(fieldId);
  const std::string high = shown(far);
  // A compensation cell shows its unit itself.
  std::string text = low + " to " + high + (kind == TextKind::compensation ? "" : Unit(f.kind));
  if (kind == TextKind::time) return text + " (h:min, or minutes alone)";
  if (kind == TextKind::compensation) return text;
  // A low end that does not read gives a step of 0, and no step text is added.
  const double step = stepped - fields.Format().ReadNumber(low).value_or(stepped);
  // Fields that step by one code show it; a table of values (temperatures) has no one step.
  if (!whole && step > 0 && f.kind != FieldKind::battTempMin && f.kind != FieldKind::battTempMax)
    text +=
        " in steps of " + fields.Format().Fixed(step, 1, DecimalsOf(low, fields.Format().decimal));
  return text;
}
