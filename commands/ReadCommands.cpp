#include <cstdio>

#include "commands/ChargerCommands.h"
#include "commands/WritePlan.h"
#include "editor/fields/LimitCheck.h"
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

TLinkResult TChargerCommands::ReadWholePageIntoImage() {
  return ReadWholePage(image_);
}

TLinkResult TChargerCommands::ReadWholePage(TParameters& target) {
  link_.PrepareTransfer();
  const int hundredths = target.versionHundredths;
  if (!FirmwareHasRevision(hundredths)) {
    ui_.ShowProgress(256, kReadCaption);
    target.revisionMajor = 0xFF;
    return link_.ReadRange(target.page, 0, 256, true);
  }
  if (const TLinkResult result = link_.ReadRevision(target.revisionMajor, target.revisionMinor);
      result != kLinkOk) {
    target.revisionMajor = 0xFF;
    return result;
  }
  // Both page reads take two passes of 256 bytes.
  ui_.ShowProgress(256, kReadCaption);
  if (PageReadMethod(hundredths, target.revisionMajor) == TPageReadMethod::checkedPage)
    return link_.ReadCheckedPage(target.page);
  return link_.ReadPage(target.page);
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
  if (image_.modified &&
      !ui_.AskYesNo(TQuestion::loadOverChanges, kParameterChangedTitle, "Load new parameters?"))
    return false;
  // A read that fails in any way leaves the set on show as it was: its page,
  // caption and changed mark, so that no edit becomes unreachable.
  const TParameters shown = image_;
  const auto keepShownSet = [&] {
    image_ = shown;
    host_.Changed(Change::locking);
    host_.Changed(Change::parameters);
  };
  image_.valid = image_.statusReportValid = image_.ahReportValid = false;
  monitor_.loadedFromFile = false;
  TLinkResult result;
  {
    const TMonitorPause pause(monitorSwitch_);
    link_.PrepareTransfer();
    ui_.ShowProgress(256, kReadCaption);
    ui_.SayProgress("Reading the parameters from the charger");
    result = ReadWholePageIntoImage();
    ui_.HideProgress();
  }
  if (result != kLinkOk) {
    keepShownSet();
    ui_.ShowMessage({kReadTitle, ReadFailure(result)});
    return false;
  }
  monitor_.lastReadType = image_.ChargerTypeIndex();
  if (!CheckChargerCalibration()) {
    keepShownSet();
    return false;
  }
  if (const TValidity validation = image_.Validate(); validation != kValid) {
    const TMessage message = validation == kUnsupportedType
                                 ? UnsupportedTypeMessage(image_)
                                 : TMessage{kWriteParametersTitle, "Bad parameter checksum"};
    keepShownSet();
    ui_.ShowMessage(message);
    return false;
  }
  image_.SelectTypeRecord();
  image_.fileName = "Charger data";
  image_.valid = image_.statusReportValid = image_.ahReportValid = true;
  image_.CountPhases();
  host_.Changed(Change::activePage);
  image_.SyncReference();
  image_.modified = false;
  host_.Changed(Change::locking);
  host_.Changed(Change::caption);
  monitor_.rememberedSerial =
      image_.page[PageOffset::serialNumber] * 256u + image_.page[PageOffset::serialNumber + 1];
  monitor_.otherChargerDetected = false;
  host_.Changed(Change::parameters);
  Keep(THistoryAction::read, image_);
  if (WorkingValuesDisagree(image_)) ui_.ShowMessage({kReadTitle, kWorkingValuesWarning});
  host_.CommandSucceeded(WithRepeats("Parameters read from the charger"));
  return true;
}

void TChargerCommands::ReadParametersAndShow() {
  if (link_.busy) return;
  ReadParametersFromCharger();
  if (image_.valid) host_.Changed(Change::showParameters);
  if (const auto limit = LimitToChargerType(fields_); limit.limited)
    ui_.ShowMessage(LimitedMessage(limit));
  host_.Changed(Change::parameters);
}

TLinkResult TChargerCommands::ReadChargerPage(TParameters& data, const char* doing,
                                              const char* title) {
  ui_.ShowProgress(256, kReadCaption);
  ui_.SayProgress(doing);
  TLinkResult result;
  {
    const TMonitorPause pause(monitorSwitch_);
    link_.PrepareTransfer();
    result = ReadWholePage(data);
    ui_.HideProgress();
  }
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
