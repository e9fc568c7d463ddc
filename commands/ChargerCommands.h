#pragma once

#include <optional>
#include <vector>

#include "base/CommandHost.h"
#include "base/HistorySink.h"
#include "base/MonitorSwitch.h"
#include "base/UserInterface.h"
#include "commands/MonitorState.h"
#include "editor/fields/FieldEditor.h"
#include "files/FileCommands.h"
#include "link/Protocol.h"

inline constexpr char kReadTitle[] = "Read parameters from the charger";
inline constexpr char kReadCaption[] = "Reading parameters and data from the charger";
inline constexpr char kReadError[] = "Read error";
inline constexpr char kWriteError[] = "Write error";
// What a transfer the person stopped left behind.
inline constexpr char kReadCancelled[] = "Read cancelled: nothing was changed.";
inline constexpr char kWriteCancelled[] = "Write cancelled";
inline constexpr char kWriteCancelledUnsent[] =
    "Write cancelled: nothing was written to the charger.";
inline constexpr char kClearCancelled[] =
    "Clear cancelled: some of the counters may already be cleared.";
// What a person can do about a transfer that failed on the line.
// What a person must know of a write that failed part of the way.
inline constexpr char kIncompleteSet[] =
    "\n\nThe charger now holds an incomplete parameter set: write the parameters again "
    "before the charger is used.";
inline constexpr char kCheckTheLine[] =
    "\n\nCheck the cable and the communication box, then try again.";

// What IdentifyCharger finds of the connected charger, against the image.
enum class TIdentity {
  sameCharger,   // the type and serial number of the image's set
  otherCharger,  // another charger: otherChargerDetected is set and a new automatic read allowed
  noSerial,      // a known type without a serial number (0 or 0xFFFF)
  unknownType,   // a type byte of no known type: the set on show stays, the check repeats
  readFailed,    // no answer: the charger is deselected
};

// A charger's serial number as the person reads it: "4660", or "Invalid" for none.
std::string SerialText(unsigned serial);

// The commands that move the parameter page between the charger and the image:
// read, write, the transfer of the complete data to a file, the clearing of
// counters, and the identity check of the connected charger. Every question and
// message goes through the user interface seam.
class TChargerCommands {
 public:
  // `userNumber` is the configuration's: the "modified by" byte of a write and
  // the user of every history entry.
  // `monitorSwitch` is the session's: a transfer pauses the monitor's ticks.
  TChargerCommands(TProtocol& link, TFieldEditor& fields, TUserInterface& ui, TCommandHost& host,
                   TMonitorState& monitor, TMonitorSwitch& monitorSwitch, std::string userNumber);

  // Whether the calibration of the image is sound; when not, its message is shown.
  bool CheckChargerCalibration();

  // The commands below that compare or write the set on show take the image as
  // it is: whatever shows it commits what is typed before it calls them.

  // The changes from the charger's set to the set on show, for a person to look
  // at before a write; none when the charger could not be read.
  std::optional<TChangeReview> ReviewWrite();
  // Compare with the charger: the changes from the set on show to the
  // charger's, shown to the person.
  void CompareWithCharger();

  // Whether a write shows what it changes on the charger, read first, instead
  // of asking "Are you sure?".
  bool reviewBeforeWrite = false;

  // Read parameters: true when the image now holds a valid set from the charger.
  bool ReadParametersFromCharger();
  // The same, then the parameter page to the front and the set on show limited
  // to its charger type.
  void ReadParametersAndShow();
  // Write parameters, after "Are you sure?" or the review: true when every
  // range was written.
  bool WriteParametersToCharger();
  bool WriteConfirmedParameters();
  // Transfer the complete charger data to a file: true when saved.
  bool TransferChargerDataToFile();
  // Clear counters: true when the charger's counters are cleared.
  bool ClearStatusCounters();
  bool ClearAhCounters();
  bool EraseAllCounters();

  // The firmware's revision into the image, where the firmware has one; one
  // that cannot be read shows as unknown (major 0xFF).
  void ReadFirmwareRevision();
  // Type and serial number of the connected charger against the image.
  TIdentity IdentifyCharger();
  // Reads the connected charger's type byte and serial number into the monitor
  // state, leaving the image's flags alone; the type byte, or none when the
  // read failed (the charger is then deselected).
  std::optional<int> ReadChargerIdentity();

  // For scripts: a clear, erase or write goes only to the charger of this
  // serial number; any other is refused.
  std::optional<unsigned> requiredSerial;

  // Where every successful read, transfer and write leaves its set; none by default.
  void SetHistory(THistorySink* history) { history_ = history; }

 private:
  // The set the charger holds, read without touching the set on show, beside
  // which the set on show is compared: its typed texts are committed first.
  // None when the read failed (its message shown). The set is as the charger
  // keeps it: `validity` says whether it passes its checks.
  struct TChargerSet {
    TParameters set;
    TValidity validity = kValid;
  };
  std::optional<TChargerSet> ReadChargerSet();
  // Read parameters, `show`n as ReadParametersAndShow does.
  bool ReadParameters(bool show);
  // The whole page into `target`, by the method its firmware version allows:
  // kLinkOk when read, kLinkCancelled when the person stopped it.
  TLinkResult ReadWholePage(TParameters& target);
  // ReadWholePage as one transfer: prepared, its progress shown saying what it
  // is `doing`, the monitor paused.
  TLinkResult ReadPageWithProgress(TParameters& target, const char* doing);
  // The changes a write makes from `charger` to the set on show.
  TChangeReview WriteReview(const TChargerSet& charger) const;
  // The charger's page into `data` with the transfer's progress, which says
  // what the read is `doing`, the monitor paused: kLinkOk, or the read error or
  // the cancel shown under `title`.
  TLinkResult ReadChargerPage(TParameters& data, const char* doing, const char* title = kReadTitle);
  // The message of a read that did not succeed: cancelled, or failed on the line.
  static std::string ReadFailure(TLinkResult result);
  // `set` into the history, when there is one.
  void Keep(THistoryAction action, const TParameters& set);
  // Clears `count` counter bytes from `start` in the charger, the progress
  // saying what it is `doing`; on failure `readBack` takes back into the image
  // what the charger holds.
  bool ClearCounters(int start, int count, const char* caption, const char* doing, bool readBack);
  void ShowWriteRefusal(const char* text);
  // `done`, and the blocks the link repeated, if any.
  std::string WithRepeats(const std::string& done) const;
  // The checks before anything goes to the charger: a set the limit check
  // changed is written only when the person agrees, and every phase in use
  // needs a switch condition. The editor's texts are committed on the way.
  bool MayWriteSet();
  // The serial number of the charger whose set or counters are shown, if any.
  std::optional<unsigned> ShownSerial() const;
  // The connected charger's serial number, read afresh; none when the read
  // failed or it is not `requiredSerial` (the message shown).
  std::optional<unsigned> ConnectedSerial(const std::string& title);
  // What the person is told when the connected charger is not the one shown; empty when it is.
  std::string OtherChargerSentence(unsigned connected) const;
  // The question before a command on the connected charger: "Are you sure?"
  // for the charger shown, `question` with "#" its serial number when none is
  // shown, and both serial numbers, No the default, for another charger. An
  // `irreversible` step has No as the default for every charger. Each is asked
  // as `kind`.
  bool ConfirmConnectedCharger(TQuestion kind, const std::string& title,
                               const std::string& question, bool irreversible = false);
  // The counters a clear is about to zero, as the charger holds them, into the history.
  void KeepCountersBeforeClear();

  TProtocol& link_;
  TFieldEditor& fields_;
  TParameters& image_;
  TUserInterface& ui_;
  TCommandHost& host_;
  TMonitorState& monitor_;
  TMonitorSwitch& monitorSwitch_;
  const std::string userNumber_;
  THistorySink* history_ = nullptr;
};
