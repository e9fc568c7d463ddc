#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/TerminalUi.h"
#include "commands/ChargerCommands.h"
#include "commands/WritePlan.h"
#include "fleet/FleetUi.h"

namespace {

// How a command puts a question to the person.
enum class TAsked { yesNo, yesNoDefaultNo, irreversible, yesNoCancel, changes };

bool Ask(TUserInterface& ui, TAsked asked, TQuestion question, const std::string& title,
         const std::string& text) {
  switch (asked) {
    case TAsked::yesNo: return ui.AskYesNo(question, title, text);
    case TAsked::yesNoDefaultNo: return ui.AskYesNoDefaultNo(question, title, text);
    case TAsked::irreversible: return ui.ConfirmIrreversible(question, title, text);
    case TAsked::yesNoCancel: return ui.AskYesNoCancel(question, title, text) == TAnswer::yes;
    case TAsked::changes: return ui.ConfirmChanges(question, {title, text, {}, "Before", "After"});
  }
  return false;
}

// What answers a question in advance: the command line's --yes, with and
// without --accept-limits, and a fleet whose write was agreed to.
struct TStandingAnswers {
  TAsked asked;
  bool underYes;
  bool underYesAcceptingLimits;
  bool inConfirmedFleet;
};

// Every way each kind is asked, with what answers it Yes in advance. A switch,
// so that a new kind does not build until it has its rows here.
std::vector<TStandingAnswers> RowsOf(TQuestion question) {
  using enum TAsked;
  switch (question) {
    case TQuestion::loadOverChanges: return {{yesNo, true, true, false}};
    case TQuestion::saveChanges: return {{yesNoCancel, true, true, false}};
    // For the charger shown or named; with the warning of another charger, No the default.
    case TQuestion::writeParameters:
      return {{yesNo, true, true, true}, {yesNoDefaultNo, false, false, true}};
    case TQuestion::writeChanges: return {{changes, true, true, true}};
    case TQuestion::writeLimitedSet: return {{yesNoDefaultNo, false, true, false}};
    case TQuestion::writeFleet: return {{yesNo, true, true, false}};
    case TQuestion::clearStatus:
    case TQuestion::clearAhCounters:
      return {{yesNo, true, true, false}, {yesNoDefaultNo, false, false, false}};
    case TQuestion::clearAllCounters:
      return {{irreversible, true, true, false}, {yesNoDefaultNo, false, false, false}};
    case TQuestion::copyConfiguration: return {{yesNo, true, true, false}};
  }
  return {};
}

// Which question is answered in advance, and by what, is decided by its kind:
// every question here is asked with the same reworded text and title, which
// none of the system's own questions has.
TEST(StandingAnswers, EveryKindOfQuestionIsAnsweredInAdvanceOnlyByTheOptionsThatCoverIt) {
  const std::string title = "A title of no command";
  const std::string text = "A question in words no command uses?";
  // The kinds are numbered from 0 with no gap; RowsOf lists every one of them.
  for (auto question = TQuestion{}; !RowsOf(question).empty();
       question = static_cast<TQuestion>(static_cast<int>(question) + 1)) {
    for (const TStandingAnswers& row : RowsOf(question)) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(question) << ", asked as "
                                      << static_cast<int>(row.asked));
      TTerminalUi yes(true);
      EXPECT_EQ(Ask(yes, row.asked, question, title, text), row.underYes) << "--yes";
      TTerminalUi acceptingLimits(true);
      acceptingLimits.acceptedUnderYes = TQuestion::writeLimitedSet;
      EXPECT_EQ(Ask(acceptingLimits, row.asked, question, title, text), row.underYesAcceptingLimits)
          << "--yes --accept-limits";
      TFleetUi confirmedFleet(true, {});
      EXPECT_EQ(Ask(confirmedFleet, row.asked, question, title, text), row.inConfirmedFleet)
          << "fleet";
      EXPECT_EQ(confirmedFleet.Declined(), !row.inConfirmedFleet);
      // A fleet whose write nobody agreed to answers nothing Yes.
      TFleetUi unconfirmedFleet(false, {});
      EXPECT_FALSE(Ask(unconfirmedFleet, row.asked, question, title, text)) << "fleet";
    }
  }
}

// The system's own words of one question, asked as another kind, are not
// covered by what covers that question.
TEST(StandingAnswers, TheWordsOfACoveredQuestionCoverNoOtherKind) {
  TTerminalUi acceptingLimits(true);
  acceptingLimits.acceptedUnderYes = TQuestion::writeLimitedSet;
  EXPECT_FALSE(acceptingLimits.AskYesNoDefaultNo(TQuestion::writeParameters, kWriteParametersTitle,
                                                 kWriteLimitedQuestion));
  EXPECT_TRUE(acceptingLimits.AskYesNoDefaultNo(TQuestion::writeLimitedSet, "Write",
                                                "Write the reworded set?"));

  TFleetUi fleet(true, {});
  EXPECT_FALSE(fleet.AskYesNo(TQuestion::clearAhCounters, kWriteParametersTitle,
                              "Write the parameters to charger 4660?"));
  EXPECT_FALSE(fleet.AskYesNoDefaultNo(TQuestion::writeLimitedSet, kWriteParametersTitle,
                                       "Write the parameters to charger 4660?"));
  EXPECT_TRUE(
      fleet.AskYesNo(TQuestion::writeParameters, "Parameter changed!", "Load new parameters?"));
}

}  // namespace
