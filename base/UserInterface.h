#pragma once

#include <optional>
#include <string>

#include "base/FieldChange.h"
#include "base/Message.h"

// What a review says, its changes one a line, and the other parts that differ.
inline std::string ReviewText(const TChangeReview& review) {
  std::string text = review.text + "\n\n" + ChangeLines(review.changes);
  if (!review.alsoDifferent.empty()) text += AlsoDifferentLine(review.alsoDifferent) + "\n";
  return text;
}

enum class TAnswer { yes, no, cancel };

// Which question a command asks. The person reads its text; an answer given in
// advance (the command line's --yes and --accept-limits, a fleet's one
// confirmation) is matched by this, never by the text.
enum class TQuestion {
  // "Load new parameters?": a read or an open would replace a set with unsaved changes.
  loadOverChanges,
  // "Do you want to save changes?": the set with unsaved changes is about to be
  // replaced or closed; Yes saves it first, Cancel keeps it.
  saveChanges,
  // The write's confirmation of the charger connected now: "Write the parameters
  // to charger N?", "Are you sure?", or with the warning that it is not the one shown.
  writeParameters,
  // The write's review: the changes it makes on the charger, to agree to.
  writeChanges,
  // "Write the limited parameters to the charger?": the limit check to the
  // charger's type changed the set.
  writeLimitedSet,
  // The write of one set to the chosen chargers of a fleet, asked once for all.
  writeFleet,
  // The confirmation before the charger's status and errors are cleared.
  clearStatus,
  // The confirmation before the charger's Ah counters are cleared.
  clearAhCounters,
  // The confirmation before all the charger's counters are cleared, which cannot be undone.
  clearAllCounters,
  // "Copy the configuration file to the BATLINK install directory?": the window
  // was started with a configuration file.
  copyConfiguration,
};

// What a file dialog is given.
struct TFileDialog {
  std::string title;
  std::string filter;            // "(*.T61)|*.T61"
  std::string defaultExtension;  // "T61"
  std::string initialName;       // proposed file name
  std::string initialDirectory;  // empty: the dialog's own choice
};

// The seam to the person. The window answers with dialogs, the command line
// with the terminal, tests with a scripted double. Command logic never shows
// anything except through here.
class TUserInterface {
 public:
  virtual ~TUserInterface() = default;

  // Every question carries its kind: `question` says which it is, `title` and
  // `text` are what the person sees.
  virtual bool AskYesNo(TQuestion question, const std::string& title, const std::string& text) = 0;
  // A question whose safe answer is No: No is what Enter chooses.
  virtual bool AskYesNoDefaultNo(TQuestion question, const std::string& title,
                                 const std::string& text) {
    return AskYesNo(question, title, text);
  }
  // A step that cannot be undone: No is what Enter chooses, yet a standing Yes
  // that a script gives in advance answers it, as it answers AskYesNo.
  virtual bool ConfirmIrreversible(TQuestion question, const std::string& title,
                                   const std::string& text) {
    return AskYesNoDefaultNo(question, title, text);
  }
  // The changes a command is about to make, for the person to agree to: true
  // to go on; Cancel is what Enter chooses.
  virtual bool ConfirmChanges(TQuestion question, const TChangeReview& review) {
    return AskYesNoDefaultNo(question, review.title, ReviewText(review));
  }
  // Changes shown for the person to look at.
  virtual void ShowChanges(const TChangeReview& review) {
    ShowMessage({review.title, ReviewText(review)});
  }
  virtual TAnswer AskYesNoCancel(TQuestion question, const std::string& title,
                                 const std::string& text) = 0;
  virtual void ShowMessage(const TMessage& message) = 0;
  // No value when the person cancels.
  virtual std::optional<std::string> ChooseFileToOpen(const TFileDialog& dialog) = 0;
  virtual std::optional<std::string> ChooseFileToSave(const TFileDialog& dialog) = 0;
  // A file to keep using, existing or new: nothing in it is replaced, so
  // nothing is asked about replacing it.
  virtual std::optional<std::string> ChooseFileToUse(const TFileDialog& dialog) {
    return ChooseFileToSave(dialog);
  }

  // The progress of a transfer: a bar of 2 × count steps.
  virtual void ShowProgress(int count, const std::string& caption) = 0;
  virtual void StepProgress() = 0;
  virtual void HideProgress() = 0;
  // A word on the transfer under way, such as blocks repeated on a noisy line.
  virtual void NoteProgress(const std::string& note) { (void)note; }
  // What the transfer under way does, in plain words: "Reading the parameters
  // from the charger". Said after ShowProgress, whose caption is the title, it
  // holds until HideProgress.
  virtual void SayProgress(const std::string& doing) { (void)doing; }
  // Whether the person asked to stop the transfer under way since it was
  // shown. Asked at each block boundary, never in the middle of a block.
  virtual bool ProgressCancelRequested() { return false; }

  // Lets the window handle what is pending, once.
  virtual void ProcessPendingMessages() = 0;
};
