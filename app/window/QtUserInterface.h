#pragma once

#include <QPointer>
#include <QStringList>
#include <optional>
#include <string>

#include "app/window/TitleRoom.h"
#include "base/UserInterface.h"

class QWidget;
class TProgressWindow;

// "(*.T61)|*.t61|(*.T62)|*.t62": description and pattern in pairs, as the
// commands give them, in the form of Qt's name filters: "(*.T61) (*.t61)", ...
// Several patterns of one pair may be separated by ';'. A description without
// its pattern is left out.
QStringList NameFilters(const std::string& filter);

// The person at the window: modal message boxes, file dialogs and the progress
// window, all owned by `parent`. The message boxes and file dialogs carry the
// object names "MessageBox" and "FileDialog".
// A file dialog starts only in a folder where one of them was used before
// (or one the window names with FolderSeenWorking), otherwise in the home
// folder: a folder never seen to answer, such as a lost network share or the
// kernel's own, could block the window.
class TQtUserInterface : public TUserInterface {
 public:
  explicit TQtUserInterface(QWidget* parent);
  ~TQtUserInterface() override;
  TQtUserInterface(const TQtUserInterface&) = delete;
  TQtUserInterface& operator=(const TQtUserInterface&) = delete;

  // Yes and No, Yes the default.
  bool AskYesNo(TQuestion question, const std::string& title, const std::string& text) override;
  bool AskYesNoDefaultNo(TQuestion question, const std::string& title,
                         const std::string& text) override;
  // Yes, No and Cancel, Yes the default; Escape is Cancel.
  TAnswer AskYesNoCancel(TQuestion question, const std::string& title,
                         const std::string& text) override;
  // The changes in a table: Write and Cancel, Cancel the default; Close only.
  bool ConfirmChanges(TQuestion question, const TChangeReview& review) override;
  void ShowChanges(const TChangeReview& review) override;
  // OK only; the title as given, even when empty.
  void ShowMessage(const TMessage& message) override;
  std::optional<std::string> ChooseFileToOpen(const TFileDialog& dialog) override;
  // Asks before a file is overwritten.
  std::optional<std::string> ChooseFileToSave(const TFileDialog& dialog) override;
  // The open dialog, in which a new name may be typed as well.
  std::optional<std::string> ChooseFileToUse(const TFileDialog& dialog) override;
  // A folder the program has seen work: a file dialog may start there.
  void FolderSeenWorking(const std::string& folder);

  void ShowProgress(int count, const std::string& caption) override;
  void StepProgress() override;
  void HideProgress() override;
  void NoteProgress(const std::string& note) override;
  void SayProgress(const std::string& doing) override;
  // The progress window's Cancel or Escape, taken when the transfer asks.
  bool ProgressCancelRequested() override;

  void ProcessPendingMessages() override;

 private:
  enum class TDialogKind { open, save, use };
  std::optional<std::string> RunFileDialog(const TFileDialog& request, TDialogKind kind);
  // Where a dialog asked to start in `folder` starts.
  QString StartFolder(const std::string& folder) const;

  QWidget* parent_;
  QStringList foldersSeenWorking_;      // the latest last
  QPointer<TProgressWindow> progress_;  // a child of parent_, which may delete it first
};
