/*
 * Works out every step of a write without touching the link, so the write, its review and the
 * comparison all see the same result. PlanWrite runs the write's checks on a copy of the shown set
 * in the same order WriteConfirmedParameters does: validity, limit, switch conditions, charger
 * type, calibration. It then composes the set and lays the sent ranges over the charger's page.
 * WriteRanges is shared by the real send and by PageAfterWrite, so the planned page and the bytes
 * sent cover the same ranges. WorkingValuesDisagree re-derives a set's values and compares them
 * byte by byte with what it holds.
 */
#include "commands/WritePlan.h"

#include <algorithm>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/ParametersView.h"
#include "editor/fields/PhaseTexts.h"
#include "model/ChargerTypes.h"

namespace {

// The type name as the charger type selector shows it.
std::string TypeName(int index) {
  // An index at or past kChargerTypeCount shows as "Invalid".
  return index < kChargerTypeCount ? ChargerTypeEntry(index) : "Invalid";
}

}  // namespace

std::vector<TWriteRange> WriteRanges(bool newer) {
  // Five single bytes first, then the 72 bytes from offset 0; the list order is the order in which
  // they are sent.
  std::vector<TWriteRange> ranges = {
      {PageOffset::firstPhaseCount, 1},      {PageOffset::restartDays, 1},
      {PageOffset::modifiedBy, 1},           {PageOffset::batteryType, 1},
      {PageOffset::restartVoltageCounts, 1}, {0, 72}};
  // Newer firmware also gets two bytes from maxPowerHigh and one at maxPowerCheck.
  if (newer)
    ranges.insert(ranges.end(), {{PageOffset::maxPowerHigh, 2}, {PageOffset::maxPowerCheck, 1}});
  return ranges;
}

TMessage OtherTypeRefusal(int setType, int chargerType) {
  return {kWriteParametersTitle,
          "Bad charger type #. You are trying to send the parameters\nfor charger #" +
              TypeName(setType) + " to the \ncharger #" + TypeName(chargerType) +
              "!\nPlease select the proper charger type and review\nthe parameter values before "
              "sending them to the charger."};
}

std::optional<TMessage> MissingSwitchRefusal(const TParameters& set) {
  // Only phases below phaseCount are checked, and the first one that fails is reported with a
  // one-based number: k = 0 reads "Phase 1".
  for (int k = 0; k < set.phaseCount; ++k)
    if (!IsSwitchCondition(set.page[PhaseOffset(k, PhaseByte::switchCondition)]))
      return TMessage{kWriteParametersTitle,
                      "Phase " + std::to_string(k + 1) +
                          " has no valid switch condition (\"??\").\nChoose one under \"" +
                          ROW_TITLES[5] + "\" before writing the parameters to the charger."};
  return std::nullopt;
}

std::optional<TMessage> ComposeWrittenSet(TParameters& set, const std::string& userNumber) {
  // Values are derived before UpdateChecks runs, so the check bytes cover the derived values.
  auto message = set.DeriveChargerValues();
  set.UpdateChecks();
  // A fresh count of first phases, and who wrote last, go with the write.
  set.page[PageOffset::firstPhaseCount] = 0;
  set.page[PageOffset::modifiedBy] =
      static_cast<std::uint8_t>(ReadWholeNumber(userNumber).value_or(0) & 0xFF);
  return message;
}

TPage PageAfterWrite(const TPage& charger, const TParameters& written) {
  TPage page = charger;
  // Only the bytes of the sent ranges change; every other byte of the charger's page stays as the
  // charger holds it.
  for (const TWriteRange& range : WriteRanges(written.versionCode > 5))
    std::copy_n(written.page.begin() + range.start, range.count, page.begin() + range.start);
  return page;
}

TWritePlan PlanWrite(const TParameters& shown, const TParameters& charger,
                     const std::string& userNumber, const TNumberFormat& format) {
  TWritePlan plan;
  if (!shown.valid) {
    plan.refusal = TMessage{kWriteParametersTitle, "There is no valid parameter set to write."};
    return plan;
  }
  // Works on a copy, so the shown set is never changed by the limit check, the calibration copy or
  // composing.
  TParameters set = shown;
  TFieldEditor fields(set, format);
  plan.limit = LimitToChargerType(fields);
  if ((plan.refusal = MissingSwitchRefusal(set))) return plan;
  if (charger.ChargerTypeIndex() != set.ChargerTypeIndex()) {
    plan.refusal = OtherTypeRefusal(set.ChargerTypeIndex(), charger.ChargerTypeIndex());
    return plan;
  }
  // The charger's own calibration replaces the set's and is never written.
  std::copy_n(charger.page.begin() + PageOffset::KiRaw, 5, set.page.begin() + PageOffset::KiRaw);
  if (set.CheckCalibration() != TCalibration::sound) {
    plan.refusal = TMessage{kWriteParametersTitle, "Bad calibration data checksum"};
    return plan;
  }
  ComposeWrittenSet(set, userNumber);
  // Starts from the charger's set so that its other fields are kept; CountPhases and
  // SelectTypeRecord then recompute from the new page.
  plan.after = charger;
  plan.after.page = PageAfterWrite(charger.page, set);
  plan.after.CountPhases();
  plan.after.SelectTypeRecord();
  return plan;
}

bool WorkingValuesDisagree(const TParameters& set) {
  // Derives on a copy, so `set` stays as read and only the listed bytes are compared.
  TParameters derived = set;
  derived.DeriveChargerValues();
  std::vector<int> bytes = {PageOffset::dropCompCounts, PageOffset::dischargeFromCounts,
                            PageOffset::maxVoltageCounts, PageOffset::minStartCounts,
                            PageOffset::restartVoltageCounts};
  // Power-limit bytes are compared only for firmware above 5, matching the ranges such firmware is
  // sent.
  if (set.versionCode > 5)
    bytes.insert(bytes.end(),
                 {PageOffset::maxPowerHigh, PageOffset::maxPowerLow, PageOffset::maxPowerCheck});
  // For each phase in use, the three derived bytes of its record are added.
  for (int k = 0; k < set.phaseCount; ++k)
    for (int byte :
         {PhaseByte::minCurrentCounts, PhaseByte::maxCurrentCounts, PhaseByte::maxVoltageCounts})
      bytes.push_back(PhaseOffset(k, byte));
  return std::any_of(bytes.begin(), bytes.end(),
                     [&](int i) { return derived.page[i] != set.page[i]; });
}
