/*
 * Runs the write of the edited parameter set to a connected charger, and the reviews that show
 * what such a write would do. WriteParametersToCharger either builds a review or asks a plain
 * confirmation, then hands over to WriteConfirmedParameters. A review comes from WriteReview,
 * which runs PlanWrite against a set freshly read from the charger. The actual write checks the
 * image through MayWriteSet, reads the charger's type byte and calibration, and composes the set.
 * It then sends WriteRanges in order while progress is shown, and keeps before and after states
 * when a history is attached. CompareWithCharger uses the same PlanWrite, so it shows what a write
 * would leave on the charger.
 */
#include <string>
#include <string_view>
#include <vector>

#include "commands/ChargerCommands.h"
#include "commands/WritePlan.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/SetComparison.h"

namespace {

// Bytes that a write moves: the type byte and the calibration read back, five
// single bytes and the 72 of the parameters, and for newer firmware the power
// limit; each both written and read back.
constexpr int kWriteCountOlder = 83;
// The counts come to 1 + 5 + 5 + 72 = 83; newer firmware adds the two power-limit bytes and their
// check byte, for 86.
constexpr int kWriteCountNewer = 86;

// A refused review's text starts with this prefix, and WriteParametersToCharger cuts it off by its
// size to get the plain refusal back.
constexpr std::string_view kRefused = "The write would be refused:\n";

}  // namespace

bool TChargerCommands::WriteParametersToCharger() {
  // While a transfer holds the link, the command returns false at once, with no message.
  if (link_.busy) return false;
  if (reviewBeforeWrite) {
    const auto serial = ConnectedSerial(kWriteParametersTitle);
    if (!serial) return false;
    // ReviewWrite reads the charger's set over the link; when that read fails there is no review,
    // and the write stops before anything is sent.
    auto review = ReviewWrite();
    if (!review) return false;
    if (review->refused) {
      // The write's own message, as a write without review gives it.
      ui_.ShowMessage({review->title, review->text.substr(kRefused.size())});
      return false;
    }
    // A non-empty sentence about the connected serial goes ahead of the review text, separated by
    // a blank line.
    if (const std::string other = OtherChargerSentence(*serial); !other.empty())
      review->text = other + "\n\n" + review->text;
    // If the person declines the listed changes, nothing is sent.
    if (!ui_.ConfirmChanges(TQuestion::writeChanges, *review)) return false;
  } else if (!ConfirmConnectedCharger(TQuestion::writeParameters, kWriteParametersTitle,
                                      "Write the parameters to charger #?")) {
    return false;
  }
  // Both paths end in the same write, which does not reuse the reviewed plan: it reads the type
  // byte and calibration from the charger again.
  return WriteConfirmedParameters();
}

std::optional<TChangeReview> TChargerCommands::ReviewWrite() {
  const auto charger = ReadChargerSet();
  if (!charger) return std::nullopt;
  return WriteReview(*charger);
}

TChangeReview TChargerCommands::WriteReview(const TChargerSet& charger) const {
  // The last two strings label the charger's column and the written column of the comparison.
  TChangeReview review{kWriteParametersTitle, "", {}, "On the charger", "To be written"};
  const TWritePlan plan = PlanWrite(image_, charger.set, userNumber_, fields_.Format());
  // A refused plan carries only the prefixed refusal text, and no comparison is made.
  if (plan.refusal) {
    review.refused = true;
    review.text = std::string(kRefused) + plan.refusal->text;
    return review;
  }
  review.changes = CompareSets(charger.set, plan.after, fields_.Format());
  // The flag tells UnshownDifferences whether any shown field already differs, so it can word the
  // bytes that differ without a field.
  review.alsoDifferent = UnshownDifferences(charger.set, plan.after, !review.changes.empty());
  // The tests run in a fixed order: a charger set that fails its checks comes first, then an
  // identical page, then a page that differs only outside the shown fields, and last a real list
  // of changes.
  if (charger.validity != kValid)
    review.text = "The charger's parameter set fails its checks; the whole set is written anew.";
  else if (plan.after.page == charger.set.page)
    review.text = "The charger already holds these parameters.";
  else if (review.changes.empty())
    review.text = "The charger holds these parameters; writing changes other bytes of its page.";
  else
    review.text = "Writing changes these parameters on the charger:";
  // The limit message goes first, because the listed changes already include what the limit check
  // altered.
  if (plan.limit.limited) review.text = LimitedMessage(plan.limit).text + "\n\n" + review.text;
  return review;
}

void TChargerCommands::CompareWithCharger() {
  const auto charger = ReadChargerSet();
  if (!charger) return;
  // The set on screen as a write would leave it in this charger; a set the
  // charger would refuse is compared as it is.
  const TWritePlan plan = PlanWrite(image_, charger->set, userNumber_, fields_.Format());
  // With a refusal there is no planned page, so the image itself is compared with the charger's
  // set.
  ui_.ShowChanges(CompareWithShown(
      plan.refusal ? image_ : plan.after, charger->set, charger->validity,
      {"Compare with the charger", "On the charger", "the charger's set", "The charger"},
      fields_.Format()));
}

// Hides the progress display before showing the refusal.
void TChargerCommands::ShowWriteRefusal(const char* text) {
  ui_.HideProgress();
  ui_.ShowMessage({kWriteParametersTitle, text});
}

bool TChargerCommands::MayWriteSet() {
  // LimitToChargerType works through fields_ on the image itself, so the limited values are
  // already in the page before the question is asked.
  if (const auto limit = LimitToChargerType(fields_); limit.limited) {
    ui_.ShowMessage(LimitedMessage(limit));
    if (!ui_.AskYesNoDefaultNo(TQuestion::writeLimitedSet, kWriteParametersTitle,
                               kWriteLimitedQuestion)) {
      // The page shows the limited set; nothing was sent.
      image_.SyncReference();
      return false;
    }
  }
  // The switch-condition check runs on the image as the limit check left it.
  if (const auto refusal = MissingSwitchRefusal(image_)) {
    ui_.ShowMessage(*refusal);
    return false;
  }
  return true;
}

bool TChargerCommands::WriteConfirmedParameters() {
  // Lives until the function returns, so the monitor stays paused across every read and write
  // below, refusals included.
  const TMonitorPause pause(monitorSwitch_);
  bool written = false;
  if (image_.valid && MayWriteSet()) {
    // What the charger holds before the write, for the history: kept once the
    // write starts, and the ground of what it holds after.
    std::optional<TParameters> before;
    // With a history attached, a failed read of the before-state leaves `before` empty; the
    // condition in 121 and 127 then skips the whole write.
    if (history_) {
      before = image_;
      if (ReadChargerPage(*before, "Reading what the charger holds before the write",
                          kWriteParametersTitle) != kLinkOk)
        before.reset();
    }
    // The firmware version picks both the ranges sent and the progress count: 86 above 5, 83
    // otherwise.
    const bool newer = image_.versionCode > 5;
    if (!history_ || before) {
      ui_.ShowProgress(newer ? kWriteCountNewer : kWriteCountOlder,
                       "Writing parameters to the charger");
      ui_.SayProgress("Writing the parameters to the charger");
      link_.PrepareTransfer();
    }
    // The lambda runs only when the before-state is present or not needed. Every early return
    // inside it leaves `written` false.
    written = (!history_ || before) && [&] {
      // The type byte goes into scratchPage, so the image's own type byte is never overwritten by
      // the charger's.
      if (const int result = link_.ReadRange(image_.scratchPage, PageOffset::chargerType, 1, true);
          result != 0) {
        // No byte has been written yet, so a cancel is reported as a write left unsent.
        ShowWriteRefusal(result == kLinkCancelled ? kWriteCancelledUnsent : kReadError);
        return false;
      }
      const int chargerType = image_.scratchPage[PageOffset::chargerType];
      if (chargerType != image_.ChargerTypeIndex()) {
        ui_.HideProgress();
        ui_.ShowMessage(OtherTypeRefusal(image_.ChargerTypeIndex(), chargerType));
        return false;
      }
      // The charger's own calibration replaces the image's and is never written.
      if (const int result = link_.ReadRange(image_.page, PageOffset::KiRaw, 5, true);
          result != 0) {
        ShowWriteRefusal(result == kLinkCancelled ? kWriteCancelledUnsent : kReadError);
        return false;
      }
      // Checks the calibration that was just read into the image's page.
      if (!CheckChargerCalibration()) {
        ShowWriteRefusal("Bad calibration data checksum");
        return false;
      }
      // From here on the image holds the composed set, with derived values, check bytes, phase
      // count and user. The power-limit message is only informational, and the write goes on.
      if (const auto message = ComposeWrittenSet(image_, userNumber_)) ui_.ShowMessage(*message);

      // The before-state is kept only once every check has passed, so a refused write leaves no
      // entry in the history.
      if (before) Keep(THistoryAction::beforeWrite, *before);
      // A failure in any range stops the loop. The ranges already sent stay on the charger, which
      // is why kIncompleteSet is added to the message.
      for (const TWriteRange& range : WriteRanges(newer)) {
        if (const int result = link_.WriteRange(image_.page, range.start, range.count);
            result != 0) {
          ui_.HideProgress();
          const char* what = result == kLinkCancelled ? kWriteCancelled : kWriteError;
          ui_.ShowMessage({kWriteParametersTitle, std::string(what) + kIncompleteSet});
          return false;
        }
      }
      ui_.HideProgress();
      image_.SyncReference();
      image_.modified = false;
      auto& page = image_.page;
      // The remembered serial is stored high byte first: 0x1234 gives 0x12, then 0x34.
      page[PageOffset::serialNumber] = static_cast<std::uint8_t>(monitor_.rememberedSerial >> 8);
      page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(monitor_.rememberedSerial);
      if (before) {
        // The charger's own counters, calibration and firmware with the written parameters.
        TParameters after = *before;
        // Starts from the charger's page, which keeps its counters and calibration, and puts in
        // only the written ranges.
        after.page = PageAfterWrite(before->page, image_);
        Keep(THistoryAction::write, after);
      }
      host_.CommandSucceeded(
          WithRepeats("Parameters written to charger " + SerialText(monitor_.rememberedSerial)));
      return true;
    }();
  }
  // Listeners are notified on every path, refusals included, because the limit check or composing
  // may already have changed the image.
  host_.Changed(Change::activePage);
  host_.Changed(Change::caption);
  return written;
}
