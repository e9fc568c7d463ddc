#include "files/FileCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/ShownSet.h"
#include "editor/fields/SetComparison.h"
#include "editor/fields/ShownSet.h"
#include "files/ParameterFile.h"

namespace fs = std::filesystem;

namespace {

constexpr char kCompareTitle[] = "Compare with file";
constexpr char kOpenTitle[] = "Open";
constexpr char kSaveTitle[] = "Save";
constexpr char kWriteError[] = "Write error";

std::string WithoutExtension(const std::string& path) {
  return fs::path(path).replace_extension().string();
}

// The path with the given extension in place of its own. An extension that
// differs only in case is kept, so that on a file system that tells case apart
// "set.t61" is saved over itself and not beside itself.
std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::string own = fs::path(path).extension().string();
  const bool same = own.size() == extension.size() &&
                    std::equal(own.begin(), own.end(), extension.begin(), [](char a, char b) {
                      return std::toupper(static_cast<unsigned char>(a)) == b;
                    });
  return same ? path : WithoutExtension(path) + extension;
}

std::string DirectoryOf(const std::string& path) {
  return fs::path(path).parent_path().string();
}

bool IsReportPage(ActivePage page) {
  return page == ActivePage::ahCounters || page == ActivePage::status;
}

}  // namespace

TFileCommands::TFileCommands(TFieldEditor& fields, TUserInterface& ui, TCommandHost& host,
                             TFileSessionState session, std::string templatePath)
    : image_(fields.Image()),
      fields_(fields),
      ui_(ui),
      host_(host),
      session_(std::move(session)),
      templatePath_(std::move(templatePath)) {}

bool TFileCommands::MayReplaceShownSet() {
  return !image_.modified ||
         ui_.AskYesNo(TQuestion::loadOverChanges, kParameterChangedTitle, "Load new parameters?");
}

bool TFileCommands::CheckLimits() {
  const TLimitResult result = LimitToChargerType(fields_);
  if (result.limited) ui_.ShowMessage(LimitedMessage(result));
  return result.limited;
}

TMessage LoadFailureMessage(TLoadResult result, const std::string& path, const TParameters& set) {
  if (result == TLoadResult::unsupportedType) return UnsupportedTypeMessage(set);
  if (result == TLoadResult::variantUnknown)
    return {kOpenTitle, "This software does not support the type of parameter file"};
  return {kOpenTitle, "Error reading file \"" + path + "\""};
}

void TFileCommands::ShowLoadFailure(TLoadResult result, const std::string& path,
                                    const TParameters& set) {
  ui_.ShowMessage(LoadFailureMessage(result, path, set));
}

std::optional<TParameters> TFileCommands::ReadSet(const std::string& path) {
  TParameters set = image_;
  if (const TLoadResult result = LoadFile(set, path); result != TLoadResult::ok) {
    ShowLoadFailure(result, path, set);
    return std::nullopt;
  }
  set.CountPhases();
  return set;
}

void TFileCommands::CompareWithFile() {
  const auto path = ui_.ChooseFileToOpen(OpenDialog(kCompareTitle));
  if (!path) return;
  const auto other = ReadSet(*path);
  if (!other) return;
  const std::string name = fs::path(*path).filename().string();
  ui_.ShowChanges(CompareWithShown(image_, *other, kValid, {kCompareTitle, name, name, "The file"},
                                   fields_.Format()));
}

TFileDialog TFileCommands::OpenDialog(const std::string& title) const {
  return {title, "(*.T61)|*.t61|(*.T62)|*.t62|(*.T6?)|*.t6?", "t61",
          fs::path(openDialogFileName).filename().string(), DirectoryOf(openDialogFileName)};
}

bool TFileCommands::LoadParameters(const std::string& path) {
  return TakeLoaded(LoadFile(image_, path), path, true);
}

bool TFileCommands::TakeLoaded(TLoadResult result, const std::string& name, bool fromFile) {
  if (result != TLoadResult::ok) {
    // A set from elsewhere than a file is refused in its own words, unless its type is unknown.
    if (fromFile || result == TLoadResult::unsupportedType)
      ShowLoadFailure(result, name, image_);
    else
      ui_.ShowMessage({kOpenTitle, "\"" + name + "\" is no valid parameter set"});
    image_.ahReportValid = image_.statusReportValid = image_.valid = false;
    // Save and the write follow the rejected page's validity at once.
    host_.Changed(Change::locking);
    return false;
  }
  if (image_.importedOld)
    ui_.ShowMessage(
        {"", "Parameters imported from a file generated with BATLINK2 - check the values!"});
  image_.ahReportValid = image_.statusReportValid = image_.versionHundredths != 255;
  image_.CheckCalibration();
  image_.fileName = name;
  image_.CountPhases();
  // Taken in as the parameter page shows it, by every program alike: a fleet
  // writes the bytes the window would.
  NormalizeShownSet(image_);
  host_.Changed(Change::newSet);
  image_.SyncReference();
  image_.modified = false;
  session_.markLoadedFromFile();
  // The write follows the locking of a set from a file; what was done to the
  // set before it can no longer be undone.
  host_.Changed(Change::caption | Change::locking);
  return true;
}

TFileCommands::TOpenResult TFileCommands::OpenSet(const TParameters& set, const std::string& name) {
  TOpenResult result;
  if (session_.linkBusy) return result;
  if (!MayReplaceShownSet()) return result;
  {
    const TMonitorPause pause(session_.monitor);
    image_.valid = false;
    image_.page = set.page;
    image_.SetVersionFromFile(set.versionHundredths, set.revisionMajor, set.revisionMinor);
    image_.importedOld = false;
    const TValidity checked = image_.Validate();
    if (checked == kValid) image_.valid = true;
    setName_ = name;
    result.loaded = TakeLoaded(LoadResultOf(checked), name, false);
  }
  result.limited = CheckLimits();
  host_.Changed(Change::parameters | Change::caption);
  return result;
}

void TFileCommands::New() {
  if (session_.linkBusy) return;
  if (!MayReplaceShownSet()) return;
  image_.statusReportValid = image_.ahReportValid = image_.valid = false;
  if (LoadFile(image_, templatePath_) != TLoadResult::ok) {
    ui_.ShowMessage({kOpenTitle, kTemplateUnreadable});
    host_.Changed(Change::locking);
  } else {
    image_.fileName = kUntitled;
    image_.CheckCalibration();
    image_.CountPhases();
    NormalizeShownSet(image_);
    host_.Changed(Change::newSet);
  }
  image_.SyncReference();
  image_.modified = false;
  host_.Changed(Change::caption);
}

TFileCommands::TOpenResult TFileCommands::Open() {
  TOpenResult result;
  if (session_.linkBusy) return result;
  if (!MayReplaceShownSet()) return result;
  if (const auto path = ui_.ChooseFileToOpen(OpenDialog(kOpenTitle))) {
    openDialogFileName = *path;
    // No monitor tick may touch the page half-way through the load.
    const TMonitorPause pause(session_.monitor);
    result.loaded = LoadParameters(*path);
  }
  result.limited = CheckLimits();
  host_.Changed(Change::parameters);
  return result;
}

void TFileCommands::PrepareSave() {
  if (image_.valid) CheckLimits();
}

bool TFileCommands::SaveParameterFile(const std::string& path) {
  image_.UpdateChecks();
  // A set edited after it came from a charger no longer carries its version,
  // nor does a set without report pages: the version the connection monitor
  // reads from whatever charger is connected is not the set's.
  const bool edited = image_.modified || !image_.statusReportValid;
  if (edited) image_.versionHundredths = 255;
  if (const TFileResult result = SaveFile(image_, path); result != kFileOk) {
    ui_.ShowMessage({kSaveTitle, result == kFileReadOnly ? ReadOnlyText(path) : kWriteError});
    return false;
  }
  image_.SyncReference();
  image_.modified = false;
  savedPath = path;
  if (edited && image_.statusReportValid) {
    // The set on show is now the edited file, which opens without report pages.
    image_.ahReportValid = image_.statusReportValid = false;
    host_.Changed(Change::locking);
  }
  return true;
}

bool TFileCommands::ExportReport(const std::string& text, const std::string& path) {
  const TWriteResult result = WriteFileAtomically(path, text);
  if (result == TWriteResult::written) {
    savedPath = path;
    return true;
  }
  ui_.ShowMessage(
      {kSaveTitle, result == TWriteResult::readOnly ? ReadOnlyText(path) : kWriteError});
  return false;
}

bool TFileCommands::RefuseInvalidSave(ActivePage page) {
  if (image_.valid || page != ActivePage::parameters) return false;
  ui_.ShowMessage({kSaveTitle, "There is no valid parameter set to save."});
  return true;
}

bool TFileCommands::Save(const TShownPage& shown) {
  if (session_.linkBusy || RefuseInvalidSave(shown.page)) return false;
  PrepareSave();
  const std::string& name = image_.fileName;
  if (name.empty() || name == kUntitled || name == kChargerData || name == setName_)
    return SaveUnderChosenName(shown);
  const ActivePage page = shown.page;
  if (page == ActivePage::parameters) {
    const bool saved = SaveParameterFile(WithExtension(name, ".T61"));
    if (saved) host_.Changed(Change::caption);
    return saved;
  }
  return IsReportPage(page) && ExportReport(shown.reportText, WithExtension(name, ".TXT"));
}

bool TFileCommands::SaveAs(const TShownPage& shown) {
  if (session_.linkBusy || RefuseInvalidSave(shown.page)) return false;
  PrepareSave();
  return SaveUnderChosenName(shown);
}

bool TFileCommands::SaveUnderChosenName(const TShownPage& shown) {
  const ActivePage page = shown.page;
  const bool report = IsReportPage(page);
  // A set that came from elsewhere than a file offers no name of its own.
  const std::string offered = image_.fileName == setName_ ? kUntitled : image_.fileName;
  const TFileDialog dialog{
      "Save Data", report ? "(*.TXT)|*.TXT" : "(*.T61)|*.T61", report ? ".TXT" : ".T61",
      fs::path(WithoutExtension(offered)).filename().string(), DirectoryOf(openDialogFileName)};
  const auto chosen = ui_.ChooseFileToSave(dialog);
  if (!chosen) return false;
  const std::string path = WithDefaultExtension(*chosen, report ? ".TXT" : ".T61");
  bool saved = false;
  if (page == ActivePage::parameters) {
    saved = SaveParameterFile(path);
    if (saved) {
      image_.fileName = path;
      openDialogFileName = path;
    }
  } else if (report) {
    saved = ExportReport(shown.reportText, path);
    if (saved) image_.fileName = path;
  }
  host_.Changed(Change::caption);
  return saved;
}

bool TFileCommands::MayClose(const TShownPage& shown) {
  // A page that failed to load has nothing left to save: the changes before it
  // were given up when it was opened.
  if (!image_.modified || !image_.valid) return true;
  switch (ui_.AskYesNoCancel(TQuestion::saveChanges, kParameterChangedTitle,
                             "Do you want to save changes?")) {
    case TAnswer::yes:
      SaveAs(shown);
      // A cancelled or failed save keeps the window, and the changes, open.
      return !image_.modified;
    case TAnswer::no: return true;
    case TAnswer::cancel: return false;
  }
  return false;
}
