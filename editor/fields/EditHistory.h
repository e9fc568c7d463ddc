#pragma once

#include <vector>

#include "model/Parameters.h"

// What an edit of the "Parameters" page changes in the image: the parameter
// bytes of the page, the phase count and the changed mark. The charger's own
// data (calibration, counters, serial number), the link, the reports and the
// file name are no part of it, so that going back never touches them.
struct TEditState {
  TPage bytes{};  // the parameter bytes; every other byte stays 0
  int phaseCount = 0;
  bool modified = false;

  bool operator==(const TEditState&) const = default;
};

TEditState EditStateOf(const TParameters& image);

// Puts `state` back into `image`. The reference copy takes the page as it now
// is: the restored bytes are what the set was then, not a change of their own.
void RestoreEditState(TParameters& image, const TEditState& state);

// Undo and redo of the page's edits back to a baseline: the set as it was
// loaded, read, saved, written or made new. Each step is the state after one
// committed edit.
class TEditHistory {
 public:
  // The image as it is becomes the baseline; nothing to undo or redo.
  void Reset(const TParameters& image);
  // The image after an edit: a new step when it differs from the current
  // state, which drops whatever could be redone. True when a step was added.
  bool Record(const TParameters& image);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Puts the state before the current step back into `image`; false when
  // the image is at the baseline.
  bool Undo(TParameters& image);
  // Puts the next undone step back into `image`; false when there is none.
  bool Redo(TParameters& image);

 private:
  // The state on top of `from` becomes the current one, which goes onto `to`.
  bool Step(std::vector<TEditState>& from, std::vector<TEditState>& to, TParameters& image);

  std::vector<TEditState> undo_;  // the states before the current one, oldest first
  std::vector<TEditState> redo_;  // the undone states, the next one last
  TEditState current_;
};
