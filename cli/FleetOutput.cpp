/*
 * Reports a fleet run as it goes. The fleet runner calls Progress and Finished with a charger's
 * index into ports, and Conclude prints the summary or the JSON object at the end. Both callbacks
 * hold lock_, which guards the progress and finished vectors and the drawing on stderr. On a
 * terminal, a block of progress lines (one per unfinished charger) is erased and redrawn in place.
 * Result lines go to stdout between the erasing and the redrawing.
 */
#include "cli/FleetOutput.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/Console.h"
#include "cli/Json.h"
#include "commands/ChargerCommands.h"
#include "model/ChargerTypes.h"

namespace {

// Progress updates closer together than this are stored but not drawn.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

// A dash stands for a serial that was never read.
std::string SerialOf(const TFleetChargerResult& result) {
  return result.serial ? SerialText(*result.serial) : "-";
}

// An index outside the charger type table shows "unknown" rather than reading past the table.
std::string TypeOf(const TFleetChargerResult& result) {
  return result.chargerType && *result.chargerType >= 0 && *result.chargerType < kChargerTypeCount
             ? CHARGER_TYPES[static_cast<std::size_t>(*result.chargerType)].name
             : "unknown";
}

// The messages on one line.
std::string OneLine(const std::string& text) {
  std::string line;
  bool space = false;
  for (const char c : text) {
    if (c == '\n') {
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

// progress_ and finished_ get one slot per port, so a charger's index points into ports_ and both
// vectors. Progress is drawn only when stderr is a terminal.
TFleetOutput::TFleetOutput(TFleetOperation operation, const std::vector<std::string>& ports,
                           bool json, TTerminalUi& ui)
    : operation_(operation),
      ports_(ports),
      json_(json),
      ui_(ui),
      progressShown_(IsTerminal(TStream::error)),
      progress_(ports.size()),
      finished_(ports.size(), false) {}

// Moves the cursor up the drawn number of lines, back to column one, then clears to the end of the
// screen.
void TFleetOutput::EraseProgress() {
  if (drawnLines_ > 0) std::fprintf(stderr, "\x1b[%dA\r\x1b[J", drawnLines_);
  drawnLines_ = 0;
}

// Draws one line for each charger not yet finished and counts them in drawnLines_ so the next
// erase can remove them. The percent uses integer division, so 3 of 8 shows 37 %, and a total of 0
// shows 0.
void TFleetOutput::DrawProgress() {
  if (!progressShown_) return;
  EraseProgress();
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    if (finished_[i]) continue;
    const TFleetProgress& step = progress_[i];
    const int percent = step.total > 0 ? 100 * step.done / step.total : 0;
    std::fprintf(stderr, "%s  %s  %d/%d (%d %%)\n", ports_[i].c_str(),
                 step.caption.empty() ? "connecting" : step.caption.c_str(), step.done, step.total,
                 percent);
    ++drawnLines_;
  }
  std::fflush(stderr);
  lastDrawn_ = std::chrono::steady_clock::now();
}

// Stores the step every time but redraws only once kRedrawInterval has passed since the last
// drawing.
void TFleetOutput::Progress(std::size_t index, const TFleetProgress& progress) {
  const std::lock_guard hold(lock_);
  progress_[index] = progress;
  if (progressShown_ && std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawInterval)
    DrawProgress();
}

// The progress block is erased before the result line is written, so the two never mix on screen.
// It is redrawn afterwards, without the charger just finished. With --json only the progress
// changes here, and the result waits for Conclude.
void TFleetOutput::Finished(std::size_t index, const TFleetChargerResult& result) {
  const std::lock_guard hold(lock_);
  finished_[index] = true;
  if (progressShown_) {
    EraseProgress();
    std::fflush(stderr);
  }
  if (!json_) {
    std::ostringstream line;
    line << result.port << "  " << SerialOf(result) << "  " << TypeOf(result) << "  "
         << (result.firmware.empty() ? "-" : result.firmware) << "  "
         << FleetOutcomeWord(operation_, result.outcome) << "  " << Seconds(result.seconds)
         << " s  " << result.retries << (result.retries == 1 ? " retry" : " retries");
    if (!result.file.empty()) line << "  " << result.file;
    if (!result.message.empty()) line << "  " << OneLine(result.message);
    std::cout << line.str() << '\n';
    // A review's changes are printed under its line unless that charger's review was refused.
    if (result.changes && !result.changes->refused) ui_.PrintChanges(*result.changes);
    std::cout.flush();
  }
  DrawProgress();
}

// Without --json only the summary text is printed. With it, every result, the counts and that same
// text go out together in one object. Absent values are null, and the charger type is given by
// name.
void TFleetOutput::Conclude(const std::vector<TFleetChargerResult>& results) const {
  const TFleetSummary summary = Summarize(results);
  const std::string text = SummaryText(operation_, summary);
  if (!json_) {
    std::cout << text << '\n';
    return;
  }
  std::string json = "{\"chargers\": [";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const TFleetChargerResult& r = results[i];
    json += std::string(i ? ",\n  " : "\n  ") + "{\"port\": " + JsonString(r.port) +
            ", \"serial\": " + (r.serial ? JsonString(SerialText(*r.serial)) : "null") +
            ", \"chargerType\": " + (r.chargerType ? JsonString(TypeOf(r)) : "null") +
            ", \"firmware\": " + (r.firmware.empty() ? "null" : JsonString(r.firmware)) +
            ", \"result\": " + JsonString(FleetResultName(r.outcome)) +
            ", \"message\": " + JsonString(r.message) +
            ", \"file\": " + (r.file.empty() ? "null" : JsonString(r.file)) +
            ", \"seconds\": " + Seconds(r.seconds) + ", \"retries\": " + std::to_string(r.retries);
    // The review key is added only for a charger whose review was not refused.
    if (r.changes && !r.changes->refused)
      json += ", \"review\": " + ChangesJson(r.changes->changes, r.changes->alsoDifferent);
    json += "}";
  }
  json += "],\n \"summary\": {\"ok\": " + std::to_string(summary.ok) +
          ", \"refused\": " + std::to_string(summary.refused) +
          ", \"notAnswering\": " + std::to_string(summary.notAnswering) +
          ", \"failed\": " + std::to_string(summary.failed) + ", \"text\": " + JsonString(text) +
          "}}\n";
  std::cout << json;
}
