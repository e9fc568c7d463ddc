/*
 * Builds the charging-program chart's data from the texts the Parameters page would show.
 * ProgramChartData renders the page from a copy of the image. For each phase column, Phase reads
 * the grid cells and the phase's bytes into a TProgramPhase, and the numbers behind those texts
 * become horizontal steps. Minimum-current steps split into separate runs wherever a phase has
 * none. PhaseNotes turns a phase into the lines written under it.
 */
#include "charts/ProgramChartData.h"

#include "editor/fields/Fields.h"
#include "editor/fields/Panels.h"
#include "editor/fields/ParametersView.h"

namespace {

// The text of grid row `row` (1..7) of a phase column.
const std::string& Cell(const std::array<std::string, kGridRows>& cells, TGridRow row) {
  // Rows count from 1, so row r is element r - 1.
  return cells[row - 1];
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Drops blanks at both ends: "  28.80 " gives "28.80", and a text of only blanks gives an empty
  // string.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A horizontal step over phase `number`.
void AddStep(TPolyline& line, int number, double value) {
  // Phase 3 at 28.8 becomes the points (2, 28.8) and (3, 28.8). The next phase's first point at
  // the same x draws the vertical rise or fall between them.
  line.push_back({number - 1.0, value});
  line.push_back({static_cast<double>(number), value});
}

TProgramPhase Phase(const TParameters& image, int number,
                    const std::array<std::string, kGridRows>& cells) {
  const int record = number - 1;
  TProgramPhase phase;
  phase.number = number;
  phase.maxVoltage = Trimmed(Cell(cells, kMaxVoltageRow));
  phase.maxCurrent = Trimmed(Cell(cells, kMaxCurrentRow));
  // The same test by which the page shows row 2 as a compensation.
  if (image.page[PhaseOffset(record, PhaseByte::switchCondition)] & kNoSwitchBit)
    phase.compensation = Trimmed(Cell(cells, kMinCurrentRow));
  else
    phase.minCurrent = Trimmed(Cell(cells, kMinCurrentRow));
  phase.switchCondition = Trimmed(Cell(cells, kSwitchRow));
  // "--:--" and "----" are no time.
  if (const auto ticks = TypedTimeTicks(Trimmed(Cell(cells, kTimeLimitRow)))) {
    phase.timeLimitMinutes = *ticks / kTicksPerMinute;
    phase.timeLimit = Trimmed(Cell(cells, kTimeLimitRow));
  }
  if (const std::string condition = Trimmed(Cell(cells, kConditionRow)); condition != "----")
    phase.condition = condition;
  const TOptionsPanel options =
      OptionsPanelFromFlags(image.page[PhaseOffset(record, PhaseByte::flags)]);
  phase.measureAh = options.measureAh;
  phase.temperatureCompensation = options.temperatureCompensation;
  return phase;
}

}  // namespace

std::optional<TProgramChartData> ProgramChartData(const TParameters& image,
                                                  const TNumberFormat& format) {
  // The field editor works on a copy, so rendering the page leaves the caller's image unchanged.
  TParameters copy = image;
  TFieldEditor fields(copy, format);
  const auto view = RenderParametersPage(fields);
  if (!view) return std::nullopt;

  TProgramChartData data;
  data.chargerType = copy.typeRecord->name;
  data.currentDecimals = copy.typeRecord->currentDecimals == 3 ? 3 : 2;
  // A text that does not read as a number is drawn at 0.
  const auto number = [&](const std::string& text) { return format.ReadNumber(text).value_or(0); };
  bool minCurrentRuns = false;  // whether the phase before had a minimum current
  for (int k = 1; k <= static_cast<int>(view->phases.size()); ++k) {
    const TProgramPhase phase = Phase(copy, k, view->phases[k - 1]);
    AddStep(data.maxVoltage, k, number(phase.maxVoltage));
    AddStep(data.maxCurrent, k, number(phase.maxCurrent));
    if (phase.minCurrent) {
      // A new run starts only after a phase without a minimum: if phases 1, 2 and 4 have one, the
      // runs are {1, 2} and {4}.
      if (!minCurrentRuns) data.minCurrent.emplace_back();
      AddStep(data.minCurrent.back(), k, number(*phase.minCurrent));
    }
    minCurrentRuns = phase.minCurrent.has_value();
    data.boundaries.push_back({static_cast<double>(k), phase.switchCondition});
    data.phases.push_back(phase);
  }
  return data;
}

std::vector<std::string> PhaseNotes(const TProgramPhase& phase) {
  std::vector<std::string> notes;
  notes.push_back(phase.timeLimit.empty() ? "no time limit" : "max. " + phase.timeLimit + " h:min");
  if (!phase.condition.empty()) notes.push_back("exec. after " + phase.condition);
  if (!phase.minCurrent) notes.push_back("no Imin: " + phase.compensation);
  if (phase.measureAh) notes.push_back("Ah measured");
  if (phase.temperatureCompensation) notes.push_back("temp. compensated");
  return notes;
}
