/*
 * Carries out what the person may do with one history entry by turning it into a parameter set
 * with HistorySet and handing that set to the file, comparison and charger commands. Writing first
 * opens the entry, so the charger gets the set that is then on screen.
 */
#include "history/HistoryActions.h"

#include "base/AtomicFile.h"
#include "editor/fields/SetComparison.h"
#include "files/ParameterFile.h"
#include "history/HistorySet.h"

namespace {

constexpr char kCompareTitle[] = "Compare with the set on screen";

}  // namespace

TFileCommands::TOpenResult OpenHistoryEntry(TFileCommands& files, const THistoryEntry& entry) {
  return files.OpenSet(HistorySet(entry), HistorySetName(entry));
}

TChangeReview CompareHistoryEntry(const TParameters& shown, const THistoryEntry& entry,
                                  const TNumberFormat& format) {
  const std::string heading = "History entry " + std::to_string(entry.id);
  // An invalid shown set gives a review with only this message and no fields, and the entry's set
  // is never built.
  if (!shown.valid)
    return {kCompareTitle, "There is no valid parameter set on screen.", {}, "On screen", heading};
  TParameters kept = HistorySet(entry);
  const TValidity validity = kept.Validate();
  return CompareWithShown(shown, kept, validity,
                          {kCompareTitle, heading, HistorySetName(entry), "The entry"}, format);
}

bool SaveHistoryEntryAs(const THistoryEntry& entry, TUserInterface& ui, const std::string& folder) {
  const auto chosen = ui.ChooseFileToSave({"Save Data", "(*.T61)|*.T61", ".T61", "", folder});
  if (!chosen) return false;
  const std::string path = WithDefaultExtension(*chosen, ".T61");
  if (const TFileResult result = ExportHistoryEntry(entry, path); result != kFileOk) {
    ui.ShowMessage({"Save", result == kFileReadOnly ? ReadOnlyText(path) : "Write error"});
    return false;
  }
  return true;
}

bool WriteHistoryEntry(TFileCommands& files, TChargerCommands& commands, const THistoryEntry& entry,
                       const std::function<bool()>& mayWrite) {
  // A failed open or a refusal from mayWrite stops before anything is sent; mayWrite is asked only
  // once the entry is on screen.
  if (!OpenHistoryEntry(files, entry).loaded || !mayWrite()) return false;
  return commands.WriteParametersToCharger();
}
