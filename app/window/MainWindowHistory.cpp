// The service history in the window: Tools > History... and Options > History file...
#include <filesystem>

#include "app/window/HistoryDialog.h"
#include "app/window/MainWindow.h"
#include "history/HistoryActions.h"
#include "session/Access.h"
#include "session/HistoryPlace.h"

// Opens the modal history dialog with two callbacks. `act` carries out a chosen action on an entry
// and returns true for open only when the entry loaded, always true for write, and false for
// compare and save-as. `allowed` decides which actions are offered.
void TMainWindow::ShowHistory() {
  TSession& s = *session_;
  const auto act = [this, &s](THistoryDialog::TAction action, const THistoryEntry& entry) {
    switch (action) {
      case THistoryDialog::TAction::open: return OpenHistoryEntry(s.Files(), entry).loaded;
      case THistoryDialog::TAction::compare:
        // Typed values are committed first, so the comparison uses what the page shows.
        CommitTypedParameters();
        ui_->ShowChanges(CompareHistoryEntry(s.image, entry, s.fields.Format()));
        return false;
      case THistoryDialog::TAction::saveAs:
        // The save dialog starts in the folder of the last file chosen to open.
        SaveHistoryEntryAs(
            entry, *ui_,
            std::filesystem::path(s.Files().openDialogFileName).parent_path().string());
        return false;
      case THistoryDialog::TAction::write:
        // `MayWriteLoadedSet` is passed as a callback, leaving `WriteHistoryEntry` to decide when
        // to check it.
        WriteHistoryEntry(s.Files(), s.Commands(), entry, [this] { return MayWriteLoadedSet(); });
        return true;
    }
    // Reached only by a value outside the listed actions.
    return false;
  };
  // Save-as needs the `kRightSave` bit and write needs `MayWriteLoadedSet`; open and compare are
  // always allowed.
  const auto allowed = [this, &s](THistoryDialog::TAction action) {
    if (action == THistoryDialog::TAction::saveAs)
      return (s.configuration.rights & kRightSave) != 0;
    if (action == THistoryDialog::TAction::write) return MayWriteLoadedSet();
    return true;
  };
  THistoryDialog dialog(*s.History(), act, allowed, this);
  dialog.exec();
}

void TMainWindow::ChooseHistoryFile() {
  // With no location chosen yet, the dialog starts from `DefaultHistoryPath()`.
  const std::string current = historyLocation_.empty() ? DefaultHistoryPath() : historyLocation_;
  const std::filesystem::path shown(current);
  // An existing history is taken as it is, never replaced: no question of replacing it.
  const auto chosen =
      ui_->ChooseFileToUse({"History file", "(*.sqlite)|*.sqlite", ".sqlite",
                            shown.filename().string(), shown.parent_path().string()});
  // Cancel leaves everything unchanged.
  if (!chosen) return;
  if (const auto problem = HistoryFileProblem(*chosen)) {
    ui_->ShowMessage({"History file", "The history cannot be kept in " + *chosen + ": " + *problem +
                                          ".\nIt stays where it was."});
    return;
  }
  // The new location is kept even when `KeepHistory` then refuses it; the refusal is only shown.
  historyLocation_ = *chosen;
  if (const auto refusal = session_->KeepHistory(historyLocation_)) ui_->ShowMessage(*refusal);
}
