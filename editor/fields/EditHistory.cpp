#include "editor/fields/EditHistory.h"

#include <utility>

namespace {

// The bytes the page's editors write, with those derived from them before a
// write: the general values, the phase records with their check bytes, the
// power limit, the restart days and voltage count, battery and charger type.
// Not the calibration (74 to 78), the counters (82 to 240), what a write sets
// by itself (243, 248) nor the serial number.
constexpr std::pair<int, int> kEditedBytes[] = {
    {PageOffset::battTempMin, PageOffset::maxPowerLow},
    {PageOffset::maxPowerCheck, PageOffset::maxPowerCheck},
    {PageOffset::restartDays, PageOffset::restartDays},
    {PageOffset::restartVoltageCounts, PageOffset::restartVoltageCounts},
    {PageOffset::batteryType, PageOffset::batteryType},
    {PageOffset::chargerType, PageOffset::chargerType}};

template <class Visit>
void ForEachEditedByte(Visit visit) {
  for (const auto& [first, last] : kEditedBytes)
    for (int k = first; k <= last; ++k) visit(k);
}

}  // namespace

TEditState EditStateOf(const TParameters& image) {
  TEditState state;
  ForEachEditedByte([&](int k) { state.bytes[k] = image.page[k]; });
  state.phaseCount = image.phaseCount;
  state.modified = image.modified;
  return state;
}

void RestoreEditState(TParameters& image, const TEditState& state) {
  ForEachEditedByte([&](int k) { image.page[k] = state.bytes[k]; });
  // What changed besides the edits (counters cleared on the charger) is no
  // change of the set either.
  image.referenceCopy = image.page;
  image.phaseCount = state.phaseCount;
  image.modified = state.modified;
  image.SelectTypeRecord();
}

void TEditHistory::Reset(const TParameters& image) {
  undo_.clear();
  redo_.clear();
  current_ = EditStateOf(image);
}

bool TEditHistory::Record(const TParameters& image) {
  TEditState state = EditStateOf(image);
  if (state == current_) return false;
  undo_.push_back(std::move(current_));
  current_ = std::move(state);
  redo_.clear();
  return true;
}

bool TEditHistory::Undo(TParameters& image) {
  return Step(undo_, redo_, image);
}

bool TEditHistory::Redo(TParameters& image) {
  return Step(redo_, undo_, image);
}

bool TEditHistory::Step(std::vector<TEditState>& from, std::vector<TEditState>& to,
                        TParameters& image) {
  if (from.empty()) return false;
  to.push_back(std::move(current_));
  current_ = std::move(from.back());
  from.pop_back();
  RestoreEditState(image, current_);
  return true;
}
