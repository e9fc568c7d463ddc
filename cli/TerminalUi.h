#pragma once

#include <deque>
#include <optional>
#include <string>

#include "base/UserInterface.h"

// The person at a terminal: messages go to stderr with their titles; questions
// are asked on the terminal, answered Yes by --yes, and count as No when there
// is no terminal to ask on.
class TTerminalUi : public TUserInterface {
 public:
  explicit TTerminalUi(bool assumeYes);

  // The file names the command line has already chosen, taken in order by the
  // open and save dialogs.
  std::deque<std::string> chosenFiles;
  int messageCount = 0;

  // Whether a question gets an answer other than No: by --yes or on a terminal.
  bool CanAsk() const;

  // The one kind of question whose safe answer is No that --yes answers Yes:
  // the write's question before a limited set, given --accept-limits.
  std::optional<TQuestion> acceptedUnderYes;

  bool AskYesNo(TQuestion question, const std::string& title, const std::string& text) override;
  // Under --yes, No unless it is of the kind `acceptedUnderYes`.
  bool AskYesNoDefaultNo(TQuestion question, const std::string& title,
                         const std::string& text) override;
  // The terminal's own question already takes No for Enter; --yes answers it.
  bool ConfirmIrreversible(TQuestion question, const std::string& title,
                           const std::string& text) override {
    return AskYesNo(question, title, text);
  }
  TAnswer AskYesNoCancel(TQuestion question, const std::string& title,
                         const std::string& text) override;
  // The changes on standard output, then the question "Write these changes to
  // the charger?", No the default.
  bool ConfirmChanges(TQuestion question, const TChangeReview& review) override;
  // What the review says and its changes as diff prints them, on standard output.
  void PrintChanges(const TChangeReview& review);
  void ShowMessage(const TMessage& message) override;
  std::optional<std::string> ChooseFileToOpen(const TFileDialog& dialog) override;
  std::optional<std::string> ChooseFileToSave(const TFileDialog& dialog) override;
  void ShowProgress(int count, const std::string& caption) override;
  void StepProgress() override;
  void HideProgress() override;
  // Kept until the transfer ends, then said on its own line.
  void NoteProgress(const std::string& note) override { progressNote_ = note; }
  void ProcessPendingMessages() override {}

 private:
  std::optional<std::string> TakeChosenFile();
  // The answer typed at the terminal, lower-cased; empty without a terminal.
  std::string Ask(const std::string& title, const std::string& text, const char* choices);

  bool assumeYes_;
  bool progressShown_ = false;
  int progressTotal_ = 0;
  int progressDone_ = 0;
  std::string progressCaption_;
  std::string progressNote_;
};
