#include "editor/fields/FieldEntry.h"

#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "editor/fields/ParametersView.h"

namespace {

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool ReadsWholeNumbers(FieldKind kind) {
  return kind == FieldKind::phaseCount || kind == FieldKind::restartDays ||
         kind == FieldKind::batteryType;
}

// The number a text gives the field, read as ParseField reads it (a time in ticks).
std::optional<double> NumberOf(TFieldEditor& fields, int fieldId, std::string_view text) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  if (ReadsWholeNumbers(f.kind)) return ReadWholeNumber(text);
  if (f.kind == FieldKind::timeLimit) return TypedTimeTicks(text);
  const bool noSwitch =
      f.kind == FieldKind::phaseMinCurrent &&
      (fields.Image().page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit);
  return fields.Format().ReadNumber(noSwitch ? LeadingNumber(text) : text);
}

const char* NoNumber(FieldKind kind) {
  if (kind == FieldKind::timeLimit) return "is no time";
  return ReadsWholeNumbers(kind) ? "is no whole number" : "is no number";
}

}  // namespace

std::optional<std::string> EnterField(TFieldEditor& fields, int fieldId, std::string_view typed) {
  const std::string before = fields.RenderField(fieldId);
  fields.ParseField(fieldId, typed);
  return EntryNotice(fields, fieldId, typed, before);
}

std::optional<std::string> EntryNotice(TFieldEditor& fields, int fieldId, std::string_view typed,
                                       std::string_view shownBefore) {
  const auto note = EntryNote(fields, fieldId, typed, shownBefore);
  if (!note) return std::nullopt;
  return FieldLabel(fieldId, fields.Image().ChargerTypeIndex()) + ": " + note->text;
}

std::optional<TEntryNote> EntryNote(TFieldEditor& fields, int fieldId, std::string_view typed,
                                    std::string_view shownBefore) {
  using Kind = TEntryNote::Kind;
  const std::string text = Trimmed(typed);
  const auto limits = FieldLimits(fields, fieldId);
  if (text == Trimmed(shownBefore) || !limits) return std::nullopt;
  const std::string kept = Trimmed(fields.RenderField(fieldId));
  const auto number = NumberOf(fields, fieldId, typed);
  if (!number) {
    const FieldKind kind = FIELDS.at(static_cast<size_t>(fieldId)).kind;
    return TEntryNote{
        Kind::noNumber,
        (text.empty() ? "nothing typed" : text + " " + NoNumber(kind)) + "; kept " + kept};
  }
  const auto stored = NumberOf(fields, fieldId, kept);
  // A field that shows no number ("--:--") has nothing to compare with.
  if (!stored || *stored == *number) return std::nullopt;
  const auto low = NumberOf(fields, fieldId, limits->low);
  const auto high = NumberOf(fields, fieldId, limits->high);
  const Kind kind = high && *number > *high ? Kind::aboveLimit
                    : low && *number < *low ? Kind::belowLimit
                                            : Kind::betweenSteps;
  const char* what = kind == Kind::aboveLimit   ? "is above the limit"
                     : kind == Kind::belowLimit ? "is below the limit"
                                                : "is between steps";
  return TEntryNote{kind, text + " " + what + "; kept " + kept};
}
