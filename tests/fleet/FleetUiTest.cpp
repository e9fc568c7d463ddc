/*
 * Tests the parts of a fleet run that act without a person: TFleetUi, which answers questions,
 * records what is said and passes on progress; TFleetFolder, which reserves output file names; and
 * the summary of outcomes. TFleetUi takes whether the write was confirmed for the whole fleet, and
 * a progress callback. After each question, Declined and Said report whether the charger was
 * refused and why.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "commands/ChargerCommands.h"
#include "commands/WritePlan.h"
#include "fleet/Fleet.h"
#include "fleet/FleetFolder.h"
#include "fleet/FleetUi.h"
#include "support/TempDir.h"

namespace {

// Nobody is asked in the middle of a fleet: only the write's own questions,
// agreed to for the whole fleet, are answered Yes; every other refuses the charger.
TEST(FleetUi, AnswersOnlyWhatTheFleetsConfirmationCovers) {
  using Q = TQuestion;
  const struct {
    bool writeConfirmed;
    TQuestion question;
    std::string title;
    std::string text;
    bool yes;
  } cases[] = {
      {true, Q::writeParameters, kWriteParametersTitle, "Write the parameters to charger 4660?",
       true},
      {true, Q::writeParameters, kWriteParametersTitle,
       "The charger connected now, serial 4661, is not the one shown, serial 4660. Write the "
       "parameters to charger 4661?",
       true},
      {true, Q::writeLimitedSet, kWriteParametersTitle, kWriteLimitedQuestion, false},
      {true, Q::loadOverChanges, "Parameter changed!", "Load new parameters?", false},
      {true, Q::clearAhCounters, "Clear Ah Counters", "Clear the Ah counters of charger 4660?",
       false},
      {false, Q::writeParameters, kWriteParametersTitle, "Write the parameters to charger 4660?",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // All four ways of asking must give the same answer to the same question.
    for (int kind = 0; kind < 4; ++kind) {
      TFleetUi ui(c.writeConfirmed, {});
      // A three-way question counts as Yes only when it returns yes.
      const bool yes = kind == 0   ? ui.AskYesNo(c.question, c.title, c.text)
                       : kind == 1 ? ui.AskYesNoDefaultNo(c.question, c.title, c.text)
                       : kind == 2 ? ui.ConfirmIrreversible(c.question, c.title, c.text)
                                   : ui.AskYesNoCancel(c.question, c.title, c.text) == TAnswer::yes;
      EXPECT_EQ(yes, c.yes) << kind;
      EXPECT_EQ(ui.Declined(), !c.yes);
      // A declined question is the charger's reason, in its own words.
      EXPECT_EQ(ui.Said().find(c.text) != std::string::npos, !c.yes) << ui.Said();
    }
  }
}

TEST(FleetUi, KeepsWhatIsSaidAndTellsALineFailureFromARefusal) {
  TFleetUi ui(true, {});
  ui.ShowMessage({kWriteParametersTitle, "Phase 4 has no valid switch condition"});
  // A refusal like this does not count as a line failure.
  EXPECT_FALSE(ui.LineFailed());
  ui.ShowMessage({kReadTitle, std::string(kReadError) + kCheckTheLine});
  // A read error ending in kCheckTheLine counts as a line failure, and so does a write error
  // reporting an incomplete set.
  EXPECT_TRUE(ui.LineFailed());
  // Said keeps every message as "title: text", one per line, in the order shown.
  EXPECT_EQ(ui.Said(), std::string(kWriteParametersTitle) +
                           ": Phase 4 has no valid switch condition\n" + kReadTitle + ": " +
                           kReadError + kCheckTheLine);
  TFleetUi writeFailed(true, {});
  writeFailed.ShowMessage({kWriteParametersTitle, std::string(kWriteError) + kIncompleteSet});
  EXPECT_TRUE(writeFailed.LineFailed());
}

TEST(FleetUi, ReportsEachStepOfATransfer) {
  std::vector<TFleetProgress> steps;
  TFleetUi ui(false, [&](const TFleetProgress& step) { steps.push_back(step); });
  // Starting with 3 gives a total of 6. The start reports done 0, six steps reach 6, and the two
  // extra steps add no reports, so there are seven in all.
  ui.ShowProgress(3, kReadCaption);
  for (int i = 0; i < 8; ++i) ui.StepProgress();  // more steps than the bar has stay at its end
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps.front().done, 0);
  EXPECT_EQ(steps.back().done, 6);
  EXPECT_EQ(steps.back().total, 6);
  EXPECT_EQ(steps.back().caption, kReadCaption);
}

TEST(FleetFolder, NamesEachFileBySerialNumberAndNeverTakesANameTwice) {
  TTempDir dir;
  WriteBytes(dir.File("4660.T61"), {1});
  WriteBytes(dir.File("4660-3.T61"), {1});
  TFleetFolder folder(dir.Path().string());
  // 4660 is taken, so the first reservation gets -2. The second skips -2, already reserved though
  // no file was written, and the existing -3, and gets -4.
  EXPECT_EQ(folder.Reserve("4660"), dir.File("4660-2.T61"));
  EXPECT_EQ(folder.Reserve("4660"), dir.File("4660-4.T61"));
  EXPECT_EQ(folder.Reserve("17"), dir.File("17.T61"));

  // Chargers of one serial number on many threads at once: a name each.
  std::vector<std::string> names(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < names.size(); ++i)
    threads.emplace_back([&, i] { names[i] = folder.Reserve("9"); });
  for (auto& thread : threads) thread.join();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST(FleetSummary, NamesTheChargersDoneThenTheOthersThatThereAre) {
  const auto summary = [](std::vector<TFleetOutcome> outcomes) {
    std::vector<TFleetChargerResult> results(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) results[i].outcome = outcomes[i];
    return Summarize(results);
  };
  using O = TFleetOutcome;
  // The done count comes first in its operation's word. Then each other outcome that occurred is
  // counted in order of first appearance, and outcomes that did not occur are left out.
  EXPECT_EQ(SummaryText(TFleetOperation::write,
                        summary({O::ok, O::ok, O::refused, O::notAnswering, O::ok})),
            "3 written, 1 refused, 1 not answering");
  EXPECT_EQ(SummaryText(TFleetOperation::read, summary({O::failed, O::failed})),
            "0 read, 2 failed");
  EXPECT_EQ(SummaryText(TFleetOperation::info, summary({O::ok})), "1 identified");
  EXPECT_TRUE(summary({O::ok, O::ok}).AllOk());
  EXPECT_FALSE(summary({O::ok, O::notAnswering}).AllOk());
  // A charger that is not answering is named "failed" in results.
  EXPECT_STREQ(FleetResultName(O::notAnswering), "failed");
}

}  // namespace
