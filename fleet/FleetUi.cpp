/*
 * Stands in for the person during one charger's single commands. Every question goes through
 * Answer, which says Yes only to the two write questions the fleet's confirmation covers. Any
 * other question is recorded as a decline, with the question itself as a line of said_. Messages
 * are joined into said_, and one that starts with the read or write error text flags a line
 * failure. Save dialogs take their names from chosenFiles, and progress is counted and passed to
 * the callback.
 */
#include "fleet/FleetUi.h"

#include "commands/ChargerCommands.h"

TFleetUi::TFleetUi(bool writeConfirmed, TProgressReport progress)
    : writeConfirmed_(writeConfirmed), progress_(std::move(progress)) {}

void TFleetUi::Say(const std::string& line) {
  // Empty lines are dropped, so said_ never holds a blank line.
  if (line.empty()) return;
  said_ += (said_.empty() ? "" : "\n") + line;
}

bool TFleetUi::Covered(TQuestion question) const {
  return writeConfirmed_ &&
         (question == TQuestion::writeParameters || question == TQuestion::writeChanges);
}

bool TFleetUi::Answer(TQuestion question, const std::string& title, const std::string& text) {
  if (Covered(question)) return true;
  // Once set, declined_ stays set for the rest of the session.
  declined_ = true;
  Say((title.empty() ? "" : title + ": ") + text +
      " No: nobody is asked in the middle of a fleet.");
  return false;
}

bool TFleetUi::AskYesNo(TQuestion question, const std::string& title, const std::string& text) {
  return Answer(question, title, text);
}

bool TFleetUi::AskYesNoDefaultNo(TQuestion question, const std::string& title,
                                 const std::string& text) {
  return Answer(question, title, text);
}

bool TFleetUi::ConfirmIrreversible(TQuestion question, const std::string& title,
                                   const std::string& text) {
  return Answer(question, title, text);
}

TAnswer TFleetUi::AskYesNoCancel(TQuestion question, const std::string& title,
                                 const std::string& text) {
  // A No becomes cancel, never no.
  return Answer(question, title, text) ? TAnswer::yes : TAnswer::cancel;
}

void TFleetUi::ShowMessage(const TMessage& message) {
  // rfind at position 0 tests for a prefix only.
  if (message.text.rfind(kReadError, 0) == 0 || message.text.rfind(kWriteError, 0) == 0)
    lineFailed_ = true;
  Say((message.title.empty() ? "" : message.title + ": ") + message.text);
}

std::optional<std::string> TFleetUi::ChooseFileToOpen(const TFileDialog&) {
  return std::nullopt;
}

std::optional<std::string> TFleetUi::ChooseFileToSave(const TFileDialog&) {
  // An empty list answers as a cancelled dialog.
  if (chosenFiles.empty()) return std::nullopt;
  std::string file = chosenFiles.front();
  chosenFiles.erase(chosenFiles.begin());
  return file;
}

void TFleetUi::ShowProgress(int count, const std::string& caption) {
  // Two steps per byte: a count of 256 gives a total of 512.
  shown_ = {0, 2 * count, caption};
  if (progress_) progress_(shown_);
}

void TFleetUi::StepProgress() {
  // Steps past the total are ignored, so done never exceeds total.
  if (shown_.done >= shown_.total) return;
  ++shown_.done;
  if (progress_) progress_(shown_);
}
