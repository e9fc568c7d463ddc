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
  TChangeReview review{
      kCompareTitle, "", {}, "On screen", "History entry " + std::to_string(entry.id)};
  if (shown.valid != 1) {
    review.text = "There is no valid parameter set on screen.";
    return review;
  }
  TParameters kept = HistorySet(entry);
  const TValidity validity = kept.Validate();
  if (validity == kUnsupportedType) {
    review.text = "The entry holds no parameter set of a known charger type.";
    return review;
  }
  const std::string name = HistorySetName(entry);
  review.changes = CompareSets(shown, kept, format);
  review.text = review.changes.empty() ? "The set on screen and " + name + " are the same."
                                       : "From the set on screen to " + name + ":";
  if (validity != kValid)
    review.text = "The entry's parameter set fails its checks.\n" + review.text;
  return review;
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
  if (!OpenHistoryEntry(files, entry).loaded || !mayWrite()) return false;
  return commands.WriteParametersToCharger();
}
