/*
 * Turns a typed text into a stored value and a note of how the stored value differs from what was
 * typed. EnterField records what the field showed, lets TFieldEditor::ParseField store the text,
 * then passes the outcome to EntryNotice, which puts the field's label before EntryNote's text.
 * EntryNote gives nothing when the trimmed text equals what the field showed before, or when the
 * outcome is neither notANumber nor clamped. For a clamped value it reads the field's shown limits
 * back as numbers to tell above, below or between steps.
 */
#include "editor/fields/FieldEntry.h"

#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "editor/fields/ParametersView.h"
#include "editor/fields/ShownSet.h"

namespace {

// Trims spaces only, not tabs; a text of spaces alone gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Wording of the noNumber note: time limits and the fields read as whole numbers get their own
// phrase.
const char* NoNumber(FieldKind kind) {
  switch (kind) {
    case FieldKind::timeLimit: return "is no time";
    case FieldKind::phaseCount:
    case FieldKind::restartDays:
    case FieldKind::batteryType: return "is no whole number";
    default: return "is no number";
  }
}

}  // namespace

std::optional<std::string> EnterField(TFieldEditor& fields, int fieldId, std::string_view typed) {
  NormalizeShownField(fields.Image(), fieldId);
  // Rendered after NormalizeShownField and before ParseField, so `before` is the field's text as
  // it stood just before the store.
  const std::string before = fields.RenderField(fieldId);
  const TFieldEntry entry = fields.ParseField(fieldId, typed);
  return EntryNotice(fields, fieldId, typed, before, entry);
}

std::optional<std::string> EntryNotice(TFieldEditor& fields, int fieldId, std::string_view typed,
                                       std::string_view shownBefore, const TFieldEntry& entry) {
  const auto note = EntryNote(fields, fieldId, typed, shownBefore, entry);
  if (!note) return std::nullopt;
  return FieldLabel(fieldId, fields.Image().ChargerTypeIndex()) + ": " + note->text;
}

std::optional<TEntryNote> EntryNote(TFieldEditor& fields, int fieldId, std::string_view typed,
                                    std::string_view shownBefore, const TFieldEntry& entry) {
  using Kind = TEntryNote::Kind;
  using Outcome = TFieldEntry::Outcome;
  const std::string text = Trimmed(typed);
  // Retyping what the field already shows gives no note, whatever the outcome: " 33.00 " shown and
  // "33.00" typed return nothing.
  if (text == Trimmed(shownBefore)) return std::nullopt;
  if (entry.outcome == Outcome::notANumber) {
    const FieldKind kind = FIELDS.at(static_cast<size_t>(fieldId)).kind;
    return TEntryNote{
        Kind::noNumber,
        (text.empty() ? "nothing typed" : text + " " + NoNumber(kind)) + "; kept " + entry.kept};
  }
  if (entry.outcome != Outcome::clamped) return std::nullopt;
  const auto limits = FieldLimits(fields, fieldId);
  // The limits are shown texts; NumberIn reads them as typed text would be read, so they compare
  // with entry.typed in the same units (ticks for a time). With limits 20.00 to 33.00, a typed 40
  // gives aboveLimit; a clamped value inside both ends was moved to the nearest step.
  const auto low = fields.NumberIn(fieldId, limits->low);
  const auto high = fields.NumberIn(fieldId, limits->high);
  const Kind kind = high && entry.typed > *high ? Kind::aboveLimit
                    : low && entry.typed < *low ? Kind::belowLimit
                                                : Kind::betweenSteps;
  const char* what = kind == Kind::aboveLimit   ? "is above the limit"
                     : kind == Kind::belowLimit ? "is below the limit"
                                                : "is between steps";
  return TEntryNote{kind, text + " " + what + "; kept " + entry.kept};
}
