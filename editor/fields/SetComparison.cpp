/*
 * Compares two parameter sets for review. CompareSets renders each named field of both sides
 * through field editors bound to copies, which leaves the caller's sets unchanged, and keeps only
 * the fields whose texts differ. UnshownDifferences sorts every differing page byte into a part
 * and names the parts that no listed field covers. CompareWithShown combines both results into a
 * review headed by one sentence.
 */
#include "editor/fields/SetComparison.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"
#include "editor/fields/Panels.h"
#include "editor/fields/ParametersView.h"
#include "editor/fields/ShownSet.h"

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A text that is empty or holds only spaces gives an empty string, so blank renders compare
  // equal.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string LedText(LedChoice led) {
  switch (led) {
    case LedChoice::off: return "Off";
    case LedChoice::on: return "On";
    case LedChoice::blinkSlow: return "Blink slow";
    case LedChoice::blinkFast: return "Blink fast";
    // The none choice and any value outside the enum both end as "?".
    case LedChoice::none: break;
  }
  return "?";
}

// The five settings of an options cell, as its panel names them.
struct TOptionSetting {
  // The key that follows "pN." in a change name. It uses the same words as the portable set's
  // option names.
  const char* name;
  const char* label;
  // Renders this setting's value from a decoded options panel.
  std::function<std::string(const TOptionsPanel&)> text;
};

const std::vector<TOptionSetting>& OptionSettings() {
  auto yesNo = [](bool on) { return std::string(on ? "Yes" : "No"); };
  // Built once. The lambdas capture yesNo by copy, so they stay valid after the local goes out of
  // scope.
  static const std::vector<TOptionSetting> settings = {
      {"led", "LED Charging", [](const TOptionsPanel& p) { return LedText(p.led); }},
      {"measureAh", "Measure Ah", [=](const TOptionsPanel& p) { return yesNo(p.measureAh); }},
      {"tempComp", "Temperature compensation",
       [=](const TOptionsPanel& p) { return yesNo(p.temperatureCompensation); }},
      {"loadTimeLimit", "Load time limit",
       [=](const TOptionsPanel& p) { return yesNo(p.loadTimeLimit); }},
      {"fan", "Fan control", [=](const TOptionsPanel& p) { return yesNo(p.fanControl); }},
  };
  return settings;
}

}  // namespace

std::vector<TFieldChange> CompareSets(const TParameters& before, const TParameters& after,
                                      const TNumberFormat& format) {
  // Phase 1 is given its load time limit as the page shows it: on copies.
  TParameters a = before, b = after;
  TFieldEditor fa(a, format), fb(b, format);
  // What the stored code means, marked where the page would show it pulled into its limits.
  auto render = [&](TFieldEditor& fields, int id) {
    const std::string stored = Trimmed(fields.RenderStored(id));
    // A stored code that the page would pull into its limits shows as its stored text plus the
    // mark. For example, a stored "15.0" whose field shows "14.4" gives "15.0" followed by
    // kOutsideLimitsMark.
    return stored == Trimmed(fields.RenderField(id)) ? stored : stored + kOutsideLimitsMark;
  };
  std::vector<TFieldChange> changes;
  auto add = [&](std::string name, std::string label, const std::string& from,
                 const std::string& to) {
    // Only differing fields are kept, and they are compared and stored trimmed, so padding alone
    // never makes a change.
    if (Trimmed(from) != Trimmed(to))
      changes.push_back({std::move(name), std::move(label), Trimmed(from), Trimmed(to)});
  };

  add("chargerType", kChargerTypeLabel, ChargerTypeEntry(a.ChargerTypeIndex()),
      ChargerTypeEntry(b.ChargerTypeIndex()));
  // Labels use the after side's charger type, so the battery type field is named as it is in the
  // target set.
  for (int id = 0; id < kGeneralControls; ++id)
    add(kGeneralFieldNames[id], FieldLabel(id, b.ChargerTypeIndex()), render(fa, id),
        render(fb, id));

  // A phase in use on one side only is listed whole: the other side runs none of it.
  const int phases = std::max(a.phaseCount, b.phaseCount);
  for (int column = 1; column <= phases; ++column) {
    // Columns run to the larger phase count, and a side past its own count shows kNotInUse in
    // every row. With 2 phases before and 3 after, column 3 lists each of its fields as going from
    // not in use to its value.
    const bool inUseA = column <= a.phaseCount, inUseB = column <= b.phaseCount;
    const auto side = [](bool inUse, const std::string& text) {
      return inUse ? text : std::string(kNotInUse);
    };
    const std::string prefix = "p" + std::to_string(column) + ".";
    const std::string phase = "Phase " + std::to_string(column) + " ";
    // Rows 1 to 6 of the grid. Row 7, the options cell, is listed below as its five separate
    // settings.
    for (int row = 1; row <= 6; ++row) {
      if (row == 6 && column == 1) continue;  // phase 1 always runs
      const int field = CellField(column, row);
      add(prefix + kRowNames[row], FieldLabel(field, b.ChargerTypeIndex()),
          side(inUseA, render(fa, field)), side(inUseB, render(fb, field)));
    }
    // Phase 1 carries its load time limit on both sides, as the page shows it.
    KeepPhaseOneTimeLimit(a);
    KeepPhaseOneTimeLimit(b);
    const auto flags = [&](const TParameters& image) {
      return OptionsPanelFromFlags(image.page[PhaseOffset(column - 1, PhaseByte::flags)]);
    };
    // Each option is compared on its own and labelled "Phase N " plus the panel's label.
    for (const TOptionSetting& setting : OptionSettings())
      add(prefix + setting.name, phase + setting.label, side(inUseA, setting.text(flags(a))),
          side(inUseB, setting.text(flags(b))));
  }
  return changes;
}

std::vector<std::string> UnshownDifferences(const TParameters& a, const TParameters& b,
                                            bool changesListed) {
  // Parts index both kWords and differs. Shown has an empty word and is never listed by name.
  enum Part { shown, calibration, serial, counters, derived, unusedPhases, modifiedBy, other };
  const int phases = std::max(a.phaseCount, b.phaseCount);
  // The order of the tests decides overlaps: calibration, then everything from the serial number
  // on, counters, the last writer, phase records, unused phase codes, derived bytes and finally
  // shown values. A byte that matches none of these is other.
  auto partOf = [&](int i) {
    if (i >= PageOffset::KiRaw && i <= PageOffset::calibrationCheck) return calibration;
    if (i >= PageOffset::serialNumber) return serial;
    if ((i >= PageOffset::ahBlockFirst && i <= PageOffset::statusBlockLast) ||
        i == PageOffset::firstPhaseCount)
      return counters;
    if (i == PageOffset::modifiedBy) return modifiedBy;
    if (i >= PageOffset::phaseRecords && i < PageOffset::userCheck) {
      const int phase = (i - PageOffset::phaseRecords) / kPhaseRecordSize;
      const int byte = (i - PageOffset::phaseRecords) % kPhaseRecordSize;
      // Phases past the larger count are unused on both sides. With phases = 2, a byte in the
      // third record (index 2) falls here.
      if (phase >= phases) return unusedPhases;
      return byte >= PhaseByte::minCurrentCounts && byte <= PhaseByte::maxVoltageCounts ? derived
             : byte == PhaseByte::phaseCheck                                            ? derived
                                                                                        : shown;
    }
    for (int first :
         {PageOffset::phaseMaxVoltage, PageOffset::phaseMinCurrent, PageOffset::phaseMaxCurrent})
      if (i >= first + phases && i < first + kPhaseMax) return unusedPhases;
    if ((i >= PageOffset::dropCompCounts && i <= PageOffset::minStartCounts) ||
        i == PageOffset::maxPowerHigh || i == PageOffset::maxPowerLow ||
        i == PageOffset::maxPowerCheck || i == PageOffset::restartVoltageCounts ||
        i == PageOffset::userCheck)
      return derived;
    if (i <= PageOffset::dischargeFrom || i == PageOffset::restartDays ||
        i == PageOffset::batteryType || i == PageOffset::chargerType)
      return shown;
    return other;
  };
  static constexpr const char* kWords[] = {"",
                                           "calibration",
                                           "serial number",
                                           "counters",
                                           "derived values",
                                           "phases not in use",
                                           "who wrote last",
                                           "other bytes"};
  bool differs[std::size(kWords)] = {};
  for (int i = 0; i < static_cast<int>(a.page.size()); ++i)
    if (a.page[i] != b.page[i]) differs[partOf(i)] = true;
  std::vector<std::string> words;
  // Derived values and check bytes follow every listed change: named only on their own.
  if (changesListed) differs[derived] = false;
  for (size_t part = 1; part < std::size(kWords); ++part)
    if (differs[part]) words.push_back(kWords[part]);
  // A shown byte whose difference no listed value shows: a value the page hides.
  if (differs[shown] && !changesListed) words.push_back("values not shown");
  // When changes are listed, shown bytes are taken as covered by them and add no word.
  return words;
}

TChangeReview CompareWithShown(const TParameters& shown, const TParameters& other,
                               TValidity validity, const TComparedSet& what,
                               const TNumberFormat& format) {
  TChangeReview review{what.title, "", {}, "On screen", what.heading};
  // An unsupported type stops before any comparison, so the changes and further differences stay
  // empty.
  if (validity == kUnsupportedType) {
    review.text = what.owner + " holds no parameter set of a known charger type.";
    return review;
  }
  review.changes = CompareSets(shown, other, format);
  review.alsoDifferent = UnshownDifferences(shown, other, !review.changes.empty());
  review.text = review.changes.empty() ? "The set on screen and " + what.name + " are the same."
                                       : "From the set on screen to " + what.name + ":";
  // A set that fails its checks is still compared. The failure goes first, on a line of its own.
  if (validity != kValid)
    review.text = what.owner + "'s parameter set fails its checks.\n" + review.text;
  return review;
}
