#include <cstdio>

#include "commands/ChargerCommands.h"
#include "commands/WritePlan.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/ShownSet.h"
#include "files/ParameterFile.h"
#include "model/Firmware.h"

namespace {

std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

TChargerCommands::TChargerCommands(TProtocol& link, TFieldEditor& fields, TUserInterface& ui,
                                   TCommandHost& host, TMonitorState& monitor,
                                   TMonitorSwitch& monitorSwitch, std::string userNumber)
    : link_(link),
      fields_(fields),
      image_(fields.Image()),
      ui_(ui),
      host_(host),
      monitor_(monitor),
      monitorSwitch_(monitorSwitch),
      userNumber_(std::move(userNumber)) {}

void TChargerCommands::Keep(THistoryAction action, const TParameters& set) {
  if (!history_) return;
  THistoryEntry entry;
  entry.action = action;
  entry.serial = set.page[PageOffset::serialNumber] * 256u + set.page[PageOffset::serialNumber + 1];
  entry.chargerType = set.ChargerTypeIndex();
  entry.userNumber = userNumber_;
  entry.page = set.page;
  entry.versionHundredths = set.versionHundredths;
  entry.revisionMajor = set.revisionMajor;
  entry.revisionMinor = set.revisionMinor;
  history_->Keep(entry);
}

TLinkResult TChargerCommands::ReadWholePage(TParameters& target) {
  const int hundredths = target.versionHundredths;
  if (!FirmwareHasRevision(hundredths)) {
    target.revisionMajor = 0xFF;
    return link_.ReadRange(target.page, 0, 256, true);
  }
  if (const TLinkResult result = link_.ReadRevision(target.revisionMajor, target.revisionMinor);
      result != kLinkOk) {
    target.revisionMajor = 0xFF;
    return result;
  }
  if (PageReadMethod(hundredths, target.revisionMajor) == TPageReadMethod::checkedPage)
    return link_.ReadCheckedPage(target.page);
  return link_.ReadPage(target.page);
}

TLinkResult TChargerCommands::ReadPageWithProgress(TParameters& target, const char* doing) {
  const TMonitorPause pause(monitorSwitch_);
  link_.PrepareTransfer();
  // Every read method moves the page in two passes of 256 bytes.
  ui_.ShowProgress(256, kReadCaption);
  ui_.SayProgress(doing);
  const TLinkResult result = ReadWholePage(target);
  ui_.HideProgress();
  return result;
}

std::string TChargerCommands::ReadFailure(TLinkResult result) {
  return result == kLinkCancelled ? kReadCancelled : std::string(kReadError) + kCheckTheLine;
}

std::string TChargerCommands::WithRepeats(const std::string& done) const {
  const int repeats = link_.Repeats();
  return repeats == 0 ? done : done + " (" + TProtocol::RepeatsText(repeats) + ")";
}

bool TChargerCommands::CheckChargerCalibration() {
  switch (image_.CheckCalibration()) {
    case TCalibration::sound: return true;
    case TCalibration::badChecksum: ui_.ShowMessage({"", "Bad calibration data checksum"}); break;
    case TCalibration::badKi:
      ui_.ShowMessage({"", Formatted("Bad value Ki=%6.3f", image_.Ki)});
      break;
    case TCalibration::badKu:
      ui_.ShowMessage({"", Formatted("Bad value Ku=%6.3f", image_.Ku)});
      break;
  }
  return false;
}

bool TChargerCommands::ReadParametersFromCharger() {
  return ReadParameters(false);
}

void TChargerCommands::ReadParametersAndShow() {
  if (link_.busy) return;
  ReadParameters(true);
}

bool TChargerCommands::ReadParameters(bool show) {
  // Whatever the read comes to is told in one notice, so that the page is
  // drawn once; shown, the parameter page comes to the front with it.
  const auto changed = [&](unsigned changes) {
    if (show && image_.valid) changes |= Change::showParameters;
    host_.Changed(changes);
  };
  // Shown, the set on show is then limited to its charger type, after it has
  // been drawn and kept as read.
  const auto limitShown = [&] {
    if (!show) return;
    if (const auto limit = LimitToChargerType(fields_); limit.limited) {
      ui_.ShowMessage(LimitedMessage(limit));
      host_.Changed(Change::parameters);
    }
  };
  if (image_.modified &&
      !ui_.AskYesNo(TQuestion::loadOverChanges, kParameterChangedTitle, "Load new parameters?")) {
    if (show) changed(Change::parameters);
    limitShown();
    return false;
  }
  // A read that fails in any way leaves the set on show as it was: its page,
  // caption and changed mark, so that no edit becomes unreachable.
  const TParameters shown = image_;
  const auto keepShownSet = [&] {
    image_ = shown;
    changed(Change::locking | Change::parameters);
  };
  image_.valid = image_.statusReportValid = image_.ahReportValid = false;
  monitor_.loadedFromFile = false;
  const TLinkResult result =
      ReadPageWithProgress(image_, "Reading the parameters from the charger");
  if (result != kLinkOk) {
    keepShownSet();
    ui_.ShowMessage({kReadTitle, ReadFailure(result)});
    limitShown();
    return false;
  }
  monitor_.lastReadType = image_.ChargerTypeIndex();
  if (!CheckChargerCalibration()) {
    keepShownSet();
    limitShown();
    return false;
  }
  if (const TValidity validation = image_.Validate(); validation != kValid) {
    const TMessage message = validation == kUnsupportedType
                                 ? UnsupportedTypeMessage(image_)
                                 : TMessage{kWriteParametersTitle, "Bad parameter checksum"};
    keepShownSet();
    ui_.ShowMessage(message);
    limitShown();
    return false;
  }
  image_.SelectTypeRecord();
  image_.fileName = "Charger data";
  image_.valid = image_.statusReportValid = image_.ahReportValid = true;
  image_.CountPhases();
  // The history keeps the set as the charger holds it; the set on show is
  // taken in as the page shows it, unchanged by its showing.
  const TParameters asRead = image_;
  NormalizeShownSet(image_);
  image_.SyncReference();
  image_.modified = false;
  monitor_.rememberedSerial =
      image_.page[PageOffset::serialNumber] * 256u + image_.page[PageOffset::serialNumber + 1];
  monitor_.otherChargerDetected = false;
  changed(Change::activePage | Change::locking | Change::caption | Change::parameters);
  Keep(THistoryAction::read, asRead);
  if (WorkingValuesDisagree(image_)) ui_.ShowMessage({kReadTitle, kWorkingValuesWarning});
  host_.CommandSucceeded(WithRepeats("Parameters read from the charger"));
  limitShown();
  return true;
}

TLinkResult TChargerCommands::ReadChargerPage(TParameters& data, const char* doing,
                                              const char* title) {
  const TLinkResult result = ReadPageWithProgress(data, doing);
  if (result != kLinkOk) ui_.ShowMessage({title, ReadFailure(result)});
  return result;
}

std::optional<TChargerCommands::TChargerSet> TChargerCommands::ReadChargerSet() {
  // The firmware version and everything else but the page stay the image's.
  TChargerSet charger{image_, kValid};
  if (ReadChargerPage(charger.set, "Reading the charger's parameters to compare them") != kLinkOk)
    return std::nullopt;
  charger.validity = charger.set.Validate();
  charger.set.valid = charger.validity == kValid;
  charger.set.modified = false;
  return charger;
}

bool TChargerCommands::TransferChargerDataToFile() {
  if (!link_.selected) return false;
  // The data go to the file as the charger holds them, unchecked; the set on
  // show is neither replaced nor touched.
  TParameters data = image_;
  if (ReadChargerPage(data, "Reading the charger's data for the file") != kLinkOk) return false;
  const auto path = ui_.ChooseFileToSave({"Save Data", "(*.T61)|*.T61", ".T61", "", ""});
  if (!path) return false;
  const std::string file = WithDefaultExtension(*path, ".T61");
  if (SaveFile(data, file) != kFileOk) {
    ui_.ShowMessage({"Save", kWriteError});
    return false;
  }
  Keep(THistoryAction::transfer, data);
  host_.CommandSucceeded(WithRepeats("Charger data saved to " + file));
  return true;
}
