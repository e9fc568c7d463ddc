#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/UserInterface.h"
#include "fleet/FleetJob.h"

// The person as one charger of a fleet sees it: nobody at a terminal. The
// questions the fleet's one confirmation covers are answered Yes; every other
// is answered No, and the charger is refused with the question as the reason.
// Messages are kept for the charger's result; the transfers' progress goes to
// `progress`.
class TFleetUi : public TUserInterface {
 public:
  using TProgressReport = std::function<void(const TFleetProgress&)>;

  // `writeConfirmed`: the write to every charger of the fleet was agreed to,
  // which answers the write's questions naming the charger; the question
  // before a set the limit check changed stays No (the fleet's set is limited
  // and agreed to before it starts).
  TFleetUi(bool writeConfirmed, TProgressReport progress);

  // The file names chosen for the save dialogs, taken in order.
  std::vector<std::string> chosenFiles;

  // What was said to the charger's person, one message a line.
  const std::string& Said() const { return said_; }
  // A question was answered No.
  bool Declined() const { return declined_; }
  // A transfer failed on the line: a read or write error was shown.
  bool LineFailed() const { return lineFailed_; }

  bool AskYesNo(TQuestion question, const std::string& title, const std::string& text) override;
  bool AskYesNoDefaultNo(TQuestion question, const std::string& title,
                         const std::string& text) override;
  bool ConfirmIrreversible(TQuestion question, const std::string& title,
                           const std::string& text) override;
  TAnswer AskYesNoCancel(TQuestion question, const std::string& title,
                         const std::string& text) override;
  void ShowMessage(const TMessage& message) override;
  std::optional<std::string> ChooseFileToOpen(const TFileDialog& dialog) override;
  std::optional<std::string> ChooseFileToSave(const TFileDialog& dialog) override;
  void ShowProgress(int count, const std::string& caption) override;
  void StepProgress() override;
  void HideProgress() override {}
  void NoteProgress(const std::string& note) override { Say(note); }
  void ProcessPendingMessages() override {}

 private:
  bool Covered(TQuestion question) const;
  bool Answer(TQuestion question, const std::string& title, const std::string& text);
  void Say(const std::string& line);

  bool writeConfirmed_;
  TProgressReport progress_;
  TFleetProgress shown_;
  std::string said_;
  bool declined_ = false;
  bool lineFailed_ = false;
};
