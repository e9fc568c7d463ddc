/*
 * Drives TEditHistory the way the editor does: each change to the page is followed by
 * SyncReference and then Record, a save clears modified before Reset, and Undo and Redo rewrite
 * the image in place. Scripted steps check, after every step, what the history answered, the
 * restart-days byte, modified, CanUndo and CanRedo. The other tests check that an undone set
 * leaves the reference copy equal to the page, that phase count and type record are recomputed
 * with their bytes, and that counters, calibration, reports and the file name survive an undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/fields/EditHistory.h"
#include "editor/fields/PhaseEdit.h"
#include "support/ImageFixture.h"

namespace {

// A set as the page leaves it after the person typed `days` into "Aut. restart charging".
void TypeRestartDays(TParameters& image, int days) {
  // Only the restart-days byte changes, so each script's expected days value can be read straight
  // from this one byte.
  image.page[PageOffset::restartDays] = static_cast<std::uint8_t>(days);
  // SyncReference runs before Record, as after a real edit, so the reference copy already matches
  // the page when the history sees it.
  image.SyncReference();
}

// A save: the set on show is unchanged from here on.
void Save(TParameters& image) {
  // The caller follows this with history.Reset, so the saved set becomes the baseline that undo
  // returns to.
  image.SyncReference();
  image.modified = 0;
}

// One scripted step and the state expected after it; modified is 1 while the set differs from the
// last baseline and 0 at it.
struct TStep {
  std::string op;  // "type N", "undo", "redo", "save"
  bool done;       // what the history answered (Record, Undo, Redo); true for "save"
  int days;        // the set after the step
  int modified;
  bool canUndo, canRedo;
};

struct TScript {
  const char* name;
  std::vector<TStep> steps;
};

// Each script starts from a valid type 1 image whose restart days are 0, which is the value every
// undo to the baseline expects.
TEST(EditHistory, UndoAndRedoFollowTheEditsBackToTheBaseline) {
  const TScript scripts[] = {
      {"undone to the baseline, the set is unchanged again",
       {{"type 5", true, 5, 1, true, false},
        {"type 6", true, 6, 1, true, false},
        {"undo", true, 5, 1, true, true},
        {"undo", true, 0, 0, false, true},
        {"undo", false, 0, 0, false, true}}},
      {"redo replays what was undone and marks the set again",
       {{"type 5", true, 5, 1, true, false},
        {"type 6", true, 6, 1, true, false},
        {"undo", true, 5, 1, true, true},
        {"undo", true, 0, 0, false, true},
        {"redo", true, 5, 1, true, true},
        {"redo", true, 6, 1, true, false},
        {"redo", false, 6, 1, true, false}}},
      {"a new edit drops what could be redone",
       {{"type 5", true, 5, 1, true, false},
        {"type 6", true, 6, 1, true, false},
        {"undo", true, 5, 1, true, true},
        {"type 7", true, 7, 1, true, false},
        {"undo", true, 5, 1, true, true},
        {"undo", true, 0, 0, false, true}}},
      {"an edit that leaves the set as it was is no step",
       {{"type 5", true, 5, 1, true, false},
        {"type 5", false, 5, 1, true, false},
        {"undo", true, 0, 0, false, true}}},
      {"a save is the new baseline",
       {{"type 5", true, 5, 1, true, false},
        {"save", true, 5, 0, false, false},
        {"type 6", true, 6, 1, true, false},
        {"undo", true, 5, 0, false, true},
        {"redo", true, 6, 1, true, false}}},
      {"after undo a save drops the redo steps",
       {{"type 5", true, 5, 1, true, false},
        {"type 6", true, 6, 1, true, false},
        {"undo", true, 5, 1, true, true},
        {"save", true, 5, 0, false, false}}},
  };
  for (const TScript& script : scripts) {
    TParameters image = ValidImage(1, 3);
    TEditHistory history;
    // Reset makes this image the baseline: undoing to it gives days 0, modified 0 and CanUndo
    // false.
    history.Reset(image);
    for (const TStep& step : script.steps) {
      bool done = true;
      // rfind at position 0 tests for the prefix "type "; the rest of the op, from index 5, is the
      // number typed.
      if (step.op.rfind("type ", 0) == 0) {
        TypeRestartDays(image, std::stoi(step.op.substr(5)));
        // Record answers false when the set equals the last recorded one, as the script typing 5
        // twice expects.
        done = history.Record(image);
      } else if (step.op == "undo") {
        done = history.Undo(image);
      } else if (step.op == "redo") {
        done = history.Redo(image);
      } else {
        Save(image);
        history.Reset(image);
      }
      // Names script and step in each failure message, since one loop runs every script.
      const std::string where = std::string(script.name) + ", after " + step.op;
      EXPECT_EQ(done, step.done) << where;
      EXPECT_EQ(image.page[PageOffset::restartDays], step.days) << where;
      EXPECT_EQ(image.modified, step.modified) << where;
      EXPECT_EQ(history.CanUndo(), step.canUndo) << where;
      EXPECT_EQ(history.CanRedo(), step.canRedo) << where;
    }
  }
}

// Checks the reference copy after Undo, not only the page.
TEST(EditHistory, ARestoredSetIsNoNewChangeToTheReferenceCopy) {
  TParameters image = ValidImage(1, 3);
  TEditHistory history;
  history.Reset(image);
  TypeRestartDays(image, 5);
  history.Record(image);
  ASSERT_TRUE(history.Undo(image));
  // The next edit's synchronisation must not take the undone byte for a change.
  EXPECT_EQ(image.SyncReference(), 0);
  EXPECT_EQ(image.referenceCopy, image.page);
}

// Two recorded edits: inserting a phase at index 1 takes the count from 2 to 3, then the type byte
// becomes 11 with SelectTypeRecord; undo must restore these derived fields, not only the bytes.
TEST(EditHistory, ThePhaseCountAndTheChargerTypeGoBackWithTheirBytes) {
  TParameters image = ValidImage(1, 2);
  TEditHistory history;
  history.Reset(image);
  ASSERT_TRUE(InsertChargingPhase(image, 1));
  image.SyncReference();
  ASSERT_TRUE(history.Record(image));
  image.page[PageOffset::chargerType] = 11;
  image.SelectTypeRecord();
  image.SyncReference();
  ASSERT_TRUE(history.Record(image));

  ASSERT_TRUE(history.Undo(image));
  EXPECT_EQ(image.ChargerTypeIndex(), 1);
  EXPECT_EQ(image.typeRecord, &CHARGER_TYPES[1]);
  EXPECT_EQ(image.phaseCount, 3);
  ASSERT_TRUE(history.Undo(image));
  EXPECT_EQ(image.phaseCount, 2);
  EXPECT_EQ(image.modified, 0);
  // Two redos replay both edits in order, so the record of type 11 and the third phase come back.
  ASSERT_TRUE(history.Redo(image));
  ASSERT_TRUE(history.Redo(image));
  EXPECT_EQ(image.typeRecord, &CHARGER_TYPES[11]);
  EXPECT_EQ(image.phaseCount, 3);
}

TEST(EditHistory, WhatTheChargerAndTheLinkChangedBetweenEditsStays) {
  TParameters image = ValidImage(1, 3);
  TEditHistory history;
  history.Reset(image);
  TypeRestartDays(image, 5);
  history.Record(image);
  // Counters cleared, the serial number of the charger, its calibration, the
  // reports read and the file name: none of them is an edit of the page.
  image.page[PageOffset::ahRing] = 0x42;
  image.page[PageOffset::errorCount] = 3;
  image.page[PageOffset::serialNumber + 1] = 77;
  image.page[PageOffset::KiRaw + 1] = 0x10;
  image.page[PageOffset::modifiedBy] = 189;
  image.ahReportValid = image.statusReportValid = 1;
  image.fileName = "Charger data";
  // Keeps these bytes and flags to compare after the undo.
  const TParameters before = image;

  // Undo takes back only the recorded restart-days edit; every byte changed since then keeps its
  // new value.
  ASSERT_TRUE(history.Undo(image));
  EXPECT_EQ(image.page[PageOffset::restartDays], 0);
  for (int k : {int(PageOffset::ahRing), int(PageOffset::errorCount), PageOffset::serialNumber + 1,
                PageOffset::KiRaw + 1, int(PageOffset::modifiedBy)})
    EXPECT_EQ(image.page[k], before.page[k]) << k;
  EXPECT_EQ(image.ahReportValid, 1);
  EXPECT_EQ(image.statusReportValid, 1);
  EXPECT_EQ(image.fileName, "Charger data");
  // Back at the baseline, nothing of it marks the set as changed.
  EXPECT_EQ(image.modified, 0);
  EXPECT_EQ(image.SyncReference(), 0);
}

}  // namespace
