/*
 * Tests InsertChargingPhase and DeleteChargingPhase, which shift phase columns in the page and
 * change phaseCount. NumberedPhases gives every phase its own bytes, so PhaseIn can tell from a
 * column's voltage code which phase sits there now. Columns are one-based. Insert duplicates the
 * phase at the column into the next one and moves later phases right; with five phases it fails
 * and changes nothing. Delete moves later phases left and refuses to remove the only phase. Each
 * successful change must set modified, even when no byte moves.
 */
#include <gtest/gtest.h>

#include "editor/fields/PhaseEdit.h"
#include "support/ImageFixture.h"

namespace {

// Marks each phase with its own values so that moves can be followed.
TParameters NumberedPhases(int phases) {
  TParameters image = ValidImage(1, phases);
  // All kPhaseMax phases are marked, not only those in use, so that moves into unused columns can
  // be seen.
  for (int k = 0; k < kPhaseMax; ++k) {
    image.page[PageOffset::phaseMaxVoltage + k] = static_cast<std::uint8_t>(150 + k);
    image.page[PageOffset::phaseMinCurrent + k] = static_cast<std::uint8_t>(10 + k);
    image.page[PageOffset::phaseMaxCurrent + k] = static_cast<std::uint8_t>(50 + k);
    // Record byte b of phase k becomes 16k + b.
    for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 8})
      image.page[PhaseOffset(k, b)] = static_cast<std::uint8_t>(16 * k + b);
  }
  return image;
}

// The phase a column now shows, by its voltage code.
int PhaseIn(const TParameters& image, int k) {
  // This undoes the 150 + k marking of the voltage bytes.
  return image.page[PageOffset::phaseMaxVoltage + k] - 150;
}

TEST(PhaseEdit, InsertDuplicatesTheCurrentPhase) {
  TParameters image = NumberedPhases(2);
  ASSERT_TRUE(InsertChargingPhase(image, 1));
  EXPECT_EQ(image.phaseCount, 3);
  EXPECT_EQ(PhaseIn(image, 0), 0);
  EXPECT_EQ(PhaseIn(image, 1), 0);
  EXPECT_EQ(PhaseIn(image, 2), 1);
  // The moved record bytes, and only those, follow the phase.
  for (int b : {0, 1, 4, 5, 6, 7}) EXPECT_EQ(image.page[PhaseOffset(1, b)], b) << b;
  for (int b : {2, 3, 8}) EXPECT_EQ(image.page[PhaseOffset(1, b)], 16 + b) << b;
  // The third column now holds the old second phase, whose currents were 11 and 51.
  EXPECT_EQ(image.page[PageOffset::phaseMinCurrent + 2], 11);
  EXPECT_EQ(image.page[PageOffset::phaseMaxCurrent + 2], 51);
  // Phase 1's condition byte is the temperature compensation: it moves into phase 2.
  EXPECT_EQ(image.page[PhaseOffset(1, PhaseByte::condition)], image.page[10]);
}

TEST(PhaseEdit, InsertAtTheEndAndWithFivePhases) {
  TParameters image = NumberedPhases(3);
  ASSERT_TRUE(InsertChargingPhase(image, 3));
  EXPECT_EQ(image.phaseCount, 4);
  EXPECT_EQ(PhaseIn(image, 2), 2);
  EXPECT_EQ(PhaseIn(image, 3), 2);
  TParameters full = NumberedPhases(5);
  const TPage before = full.page;
  // With five phases, inserting fails and the page is left as it was.
  EXPECT_FALSE(InsertChargingPhase(full, 2));
  EXPECT_EQ(full.phaseCount, 5);
  EXPECT_EQ(full.page, before);
}

TEST(PhaseEdit, DeleteMovesTheFollowingPhasesLeft) {
  const struct {
    int column;
    int expected[2];
  } cases[] = {{1, {1, 2}}, {2, {0, 2}}, {3, {0, 1}}};
  for (const auto& c : cases) {
    TParameters image = NumberedPhases(3);
    ASSERT_TRUE(DeleteChargingPhase(image, c.column));
    EXPECT_EQ(image.phaseCount, 2);
    EXPECT_EQ(PhaseIn(image, 0), c.expected[0]) << c.column;
    EXPECT_EQ(PhaseIn(image, 1), c.expected[1]) << c.column;
  }
  TParameters single = NumberedPhases(1);
  EXPECT_FALSE(DeleteChargingPhase(single, 1));
  EXPECT_EQ(single.phaseCount, 1);
}

}  // namespace

TEST(PhaseEdit, EveryChangeOfThePhaseCountMarksTheSetModified) {
  // Deleting the last phase moves no byte: only the count tells the change.
  const struct {
    const char* what;
    bool insert;
    int phases, column;
  } cases[] = {{"delete the last", false, 3, 3},
               {"delete the first", false, 3, 1},
               {"insert at the end", true, 2, 2}};
  for (const auto& c : cases) {
    TParameters image = NumberedPhases(c.phases);
    // The set is synced and modified cleared, so a set flag can only come from the phase edit.
    image.SyncReference();
    image.modified = 0;
    ASSERT_TRUE(c.insert ? InsertChargingPhase(image, c.column)
                         : DeleteChargingPhase(image, c.column));
    EXPECT_EQ(image.modified, 1) << c.what;
  }
  TParameters single = NumberedPhases(1);
  EXPECT_FALSE(DeleteChargingPhase(single, 1));
  // A refused delete does not mark the set.
  EXPECT_EQ(single.modified, 0);
}
