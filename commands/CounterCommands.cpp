/*
 * Implements the charger commands that clear counters and identify the connected charger. Each
 * clear first reads the connected charger's identity and checks it against requiredSerial and
 * against the serial of the set on show, then asks the matching question. Next it keeps the
 * counters in the history, zeroes a byte range of the image and writes that range to the charger.
 * ReadChargerIdentity reads the type and serial into a scratch page and the monitor state, and
 * IdentifyCharger compares them with the image.
 */
#include <algorithm>

#include "commands/ChargerCommands.h"
#include "model/Firmware.h"

namespace {
constexpr char kEraseTitle[] = "Clear ALL counters";
constexpr char kClearAhTitle[] = "Clear Ah Counters";
constexpr char kClearStatusTitle[] = "Clear charger status and errors";

// `text` with its "#" replaced by `serial`.
std::string Naming(std::string text, const std::string& serial) {
  // Only the first "#" is replaced; a text without one comes back unchanged.
  if (const auto at = text.find('#'); at != std::string::npos) text.replace(at, 1, serial);
  return text;
}

}  // namespace

std::string SerialText(unsigned serial) {
  // 0x1234 gives "4660"; 0 and 0xFFFF mean no serial and give "Invalid".
  return serial == 0 || serial == 0xFFFF ? "Invalid" : std::to_string(serial);
}

std::optional<unsigned> TChargerCommands::ShownSerial() const {
  // A set is the charger's own while its report pages show that charger's counters.
  if (!image_.ahReportValid && !image_.statusReportValid) return std::nullopt;
  // The serial is two bytes, high byte first: bytes 0x12 and 0x34 give 0x12*256+0x34 = 4660.
  return image_.page[PageOffset::serialNumber] * 256u + image_.page[PageOffset::serialNumber + 1];
}

std::optional<unsigned> TChargerCommands::ConnectedSerial(const std::string& title) {
  if (!ReadChargerIdentity()) {
    ui_.ShowMessage({title, std::string(kReadError) + kCheckTheLine});
    return std::nullopt;
  }
  const unsigned serial = monitor_.rememberedSerial;
  // When requiredSerial is set, a charger with any other serial stops the command with a message,
  // before any question is asked.
  if (requiredSerial && *requiredSerial != serial) {
    ui_.ShowMessage({title, "The charger connected now, serial " + SerialText(serial) +
                                ", is not charger " + std::to_string(*requiredSerial) +
                                ": nothing was done."});
    return std::nullopt;
  }
  return serial;
}

std::string TChargerCommands::OtherChargerSentence(unsigned connected) const {
  const auto shown = ShownSerial();
  // The charger a command names for itself is the one meant.
  if (!shown || *shown == connected || requiredSerial) return {};
  return "The charger connected now, serial " + SerialText(connected) +
         ", is not the one shown, serial " + SerialText(*shown) + ".";
}

bool TChargerCommands::ConfirmConnectedCharger(TQuestion kind, const std::string& title,
                                               const std::string& question, bool irreversible) {
  const auto serial = ConnectedSerial(title);
  if (!serial) return false;
  const std::string named = Naming(question, SerialText(*serial));
  if (const std::string other = OtherChargerSentence(*serial); !other.empty())
    return ui_.AskYesNoDefaultNo(kind, title, other + " " + named);
  const auto shown = ShownSerial();
  // When the set on show belongs to this charger, the plain "Are you sure?" is enough; otherwise
  // the question is asked with the serial filled in.
  const std::string text = shown && *shown == *serial ? "Are you sure?" : named;
  return irreversible ? ui_.ConfirmIrreversible(kind, title, text)
                      : ui_.AskYesNo(kind, title, text);
}

void TChargerCommands::KeepCountersBeforeClear() {
  if (!history_) return;
  // The counters are read into a copy, so this read leaves the image and the set on show
  // untouched.
  TParameters held = image_;
  // Nothing kept is no reason to keep the counters: the clear goes on.
  if (ReadChargerPage(held, "Reading the counters before they are cleared") == kLinkOk)
    Keep(THistoryAction::beforeClear, held);
}

bool TChargerCommands::ClearCounters(int start, int count, const char* caption, const char* doing,
                                     bool readBack) {
  // The zeros go into the image first because WriteRange sends the image's bytes. The image
  // therefore shows cleared counters before the write is known to have succeeded.
  std::fill_n(image_.page.begin() + start, count, 0);
  ui_.ShowProgress(count, caption);
  ui_.SayProgress(doing);
  const int result = link_.WriteRange(image_.page, start, count);
  // Only 0 from WriteRange is success; any other value, kLinkCancelled included, counts as a
  // failure.
  const bool cleared = result == 0;
  ui_.HideProgress();
  if (!cleared) {
    ui_.ShowMessage({caption, result == kLinkCancelled ? kClearCancelled : kWriteError});
    if (readBack) {
      // Show what the charger holds now, not counters it may still have.
      ui_.ShowProgress(count, caption);
      ui_.SayProgress("Reading back the counters the charger holds");
      link_.ReadRange(image_.page, start, count, true);
      ui_.HideProgress();
    }
  }
  return cleared;
}

bool TChargerCommands::ClearStatusCounters() {
  if (!ConfirmConnectedCharger(TQuestion::clearStatus, kClearStatusTitle,
                               "Clear the status and error counters of charger #?"))
    return false;
  KeepCountersBeforeClear();
  link_.PrepareTransfer();
  const bool cleared = ClearCounters(
      PageOffset::statusBlockFirst, PageOffset::statusBlockLast - PageOffset::statusBlockFirst + 1,
      "Clear errors and status", "Clearing the status and error counters", true);
  // The report is told of the change whether or not the clear succeeded, since the image's
  // counters were zeroed or read back either way.
  host_.Changed(Change::statusCounters);
  if (cleared)
    host_.CommandSucceeded(WithRepeats("Status and error counters of charger " +
                                       SerialText(monitor_.rememberedSerial) + " cleared"));
  return cleared;
}

bool TChargerCommands::ClearAhCounters() {
  if (!ConfirmConnectedCharger(TQuestion::clearAhCounters, kClearAhTitle,
                               "Clear the Ah counters of charger #?"))
    return false;
  KeepCountersBeforeClear();
  link_.PrepareTransfer();
  const bool cleared = ClearCounters(PageOffset::ahBlockFirst,
                                     PageOffset::ahBlockLast - PageOffset::ahBlockFirst + 1,
                                     "Clear Ah counters", "Clearing the Ah counters", true);
  host_.Changed(Change::ahCounters);
  if (cleared)
    host_.CommandSucceeded(WithRepeats("Ah counters of charger " +
                                       SerialText(monitor_.rememberedSerial) + " cleared"));
  return cleared;
}

bool TChargerCommands::EraseAllCounters() {
  // Erasing needs an idle, selected link and service access; otherwise it returns false with no
  // message.
  if (link_.busy || !link_.selected || !image_.serviceAccess) return false;
  link_.PrepareTransfer();
  if (!ConfirmConnectedCharger(TQuestion::clearAllCounters, kEraseTitle,
                               "Clear ALL counters of charger #?", true))
    return false;
  KeepCountersBeforeClear();
  link_.PrepareTransfer();
  // A failed erase leaves the zeros in the image: the counters are to go anyway.
  const bool erased = ClearCounters(PageOffset::ahBlockFirst,
                                    PageOffset::statusBlockLast - PageOffset::ahBlockFirst + 1,
                                    kEraseTitle, "Erasing all counters", false);
  // The report pages show the counters the image now holds.
  host_.Changed(Change::ahCounters);
  host_.Changed(Change::statusCounters);
  if (erased)
    host_.CommandSucceeded(WithRepeats("All counters of charger " +
                                       SerialText(monitor_.rememberedSerial) + " erased"));
  return erased;
}

std::optional<int> TChargerCommands::ReadChargerIdentity() {
  if (link_.ReadRange(image_.scratchPage, PageOffset::chargerType, 3, false) != 0) {
    // A failed read deselects the charger and marks the identity unread, so the next check starts
    // afresh.
    link_.selected = false;
    monitor_.identityRead = false;
    return std::nullopt;
  }
  const auto& scratch = image_.scratchPage;
  monitor_.rememberedSerial =
      scratch[PageOffset::serialNumber] * 256u + scratch[PageOffset::serialNumber + 1];
  const int type = scratch[PageOffset::chargerType];
  // Only a type from 1 to kChargerTypeCount-1 sets identityRead and lastReadType; any other type
  // is still returned to the caller.
  if (type != 0 && type < kChargerTypeCount) {
    monitor_.identityRead = true;
    monitor_.lastReadType = type;
  }
  return type;
}

void TChargerCommands::ReadFirmwareRevision() {
  // A failed revision read marks the revision unknown with major 0xFF; firmware without a revision
  // is left as it is.
  if (FirmwareHasRevision(image_.versionHundredths) &&
      link_.ReadRevision(image_.revisionMajor, image_.revisionMinor) != kLinkOk)
    image_.revisionMajor = 0xFF;
}

TIdentity TChargerCommands::IdentifyCharger() {
  const auto type = ReadChargerIdentity();
  if (!type) return TIdentity::readFailed;
  // No type of the table: nothing is read, the set on show stays as it is, and
  // the check repeats on later ticks.
  if (!monitor_.identityRead) return TIdentity::unknownType;
  if (monitor_.rememberedSerial == 0 || monitor_.rememberedSerial == 0xFFFF)
    return TIdentity::noSerial;
  const unsigned imageSerial =
      image_.page[PageOffset::serialNumber] * 256u + image_.page[PageOffset::serialNumber + 1];
  // Both the serial and the type must match the image; a matching serial with another type counts
  // as another charger.
  if (monitor_.rememberedSerial == imageSerial && *type == image_.ChargerTypeIndex())
    return TIdentity::sameCharger;
  monitor_.otherChargerDetected = true;
  // Finding another charger clears autoReadTried, so that an automatic read may be tried on it.
  monitor_.autoReadTried = false;
  return TIdentity::otherCharger;
}
