/*
 * Pulls a valid page into its charger type's limits. It has the field editor render and re-parse
 * each limited field, then caps each phase's maximum current so that voltage times current stays
 * within the type's maximum power. A copy of the parameters taken beforehand is compared with the
 * result to report what changed. LimitedMessage turns that report into the message the window
 * shows.
 */
#include "editor/fields/LimitCheck.h"

#include "editor/fields/Fields.h"

namespace {

// Field ids of the general parameters the check re-enters.
constexpr int kLimitedGeneralFields[] = {kRestartVoltageField, kMinStartVoltageField,
                                         kDropCompensationField, kMaxVoltageField,
                                         kDischargeFromField};

}  // namespace

// Returns an empty result (limited false) for an invalid image, or when no page byte changed.
TLimitResult LimitToChargerType(TFieldEditor& fields) {
  TParameters& image = fields.Image();
  if (!image.valid) return {};
  const TParameters before = image;

  // Showing a value and entering it again clamps it to the current type's limits.
  auto reenter = [&](int id) { fields.ParseField(id, fields.RenderField(id)); };
  for (int id : kLimitedGeneralFields) reenter(id);
  // Only phases in use are re-entered here: rows 1 to 3 are max voltage, min current and max
  // current.
  for (int column = 1; column <= image.phaseCount; ++column)
    for (int row = kMaxVoltageRow; row <= kMaxCurrentRow; ++row) reenter(CellField(column, row));

  const double maxPower = image.typeRecord->maxPowerWatts;
  // The power cap covers all kPhaseMax phases, in use or not. Example: 400 W with 14.4 V and 30 A
  // is 432 W, so the current is re-entered as 400 / 14.4 ≈ 27.8 A.
  for (int k = 0; k < kPhaseMax; ++k) {
    const double U = fields.RenderedNumber(CellField(k + 1, kMaxVoltageRow));
    const double I = fields.RenderedNumber(CellField(k + 1, kMaxCurrentRow));
    if (maxPower < U * I)
      fields.ParseField(CellField(k + 1, kMaxCurrentRow), fields.Format().Shortest(maxPower / U));
  }
  if (image.page == before.page) return {};
  return {true, CompareSets(before, image, fields.Format())};
}

TMessage LimitedMessage(const TLimitResult& result) {
  std::string text = kLimitedMessage;
  // Any trailing newlines of the joined text are stripped, so the message never ends in blank
  // lines.
  if (!result.changes.empty()) text += "\n\n" + ChangeLines(result.changes);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return {"", text};
}
