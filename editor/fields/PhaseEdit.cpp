#include "editor/fields/PhaseEdit.h"

#include <algorithm>

namespace {

// The user values and the record bytes a phase carries with it; the derived
// counts (+2, +3) and the check byte (+8) are made afresh before a write.
constexpr int kMovedRecordBytes[] = {PhaseByte::flags,         PhaseByte::minCurrentCounts,
                                     PhaseByte::condition,     PhaseByte::timeLimit,
                                     PhaseByte::timeLimit + 1, PhaseByte::switchCondition};

void CopyPhase(TParameters& image, int from, int to) {
  auto& page = image.page;
  for (int base :
       {PageOffset::phaseMaxVoltage, PageOffset::phaseMinCurrent, PageOffset::phaseMaxCurrent})
    page[base + to] = page[base + from];
  for (int byte : kMovedRecordBytes) page[PhaseOffset(to, byte)] = page[PhaseOffset(from, byte)];
}

}  // namespace

bool InsertChargingPhase(TParameters& image, int column) {
  if (image.phaseCount >= kPhaseMax) return false;
  column = std::clamp(column, 1, std::max(image.phaseCount, 1));
  ++image.phaseCount;
  for (int i = image.phaseCount - 2; i >= column - 1; --i) CopyPhase(image, i, i + 1);
  // A new count changes the set even where no byte moved.
  image.modified = true;
  return true;
}

bool DeleteChargingPhase(TParameters& image, int column) {
  if (image.phaseCount <= 1) return false;
  column = std::clamp(column, 1, image.phaseCount);
  --image.phaseCount;
  for (int i = column; i <= image.phaseCount; ++i) CopyPhase(image, i, i - 1);
  // Dropping the last phase moves no byte, yet the set has changed.
  image.modified = true;
  return true;
}
