#include <string>
#include <vector>

#include "commands/ChargerCommands.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/ParametersView.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/fields/SetComparison.h"
#include "model/ChargerTypes.h"

namespace {

// Bytes that a write moves: the type byte and the calibration read back, five
// single bytes and the 72 of the parameters, and for newer firmware the power
// limit; each both written and read back.
constexpr int kWriteCountOlder = 83;
constexpr int kWriteCountNewer = 86;

// The type name as the charger type selector shows it.
std::string TypeName(int index) {
  return index < kChargerTypeCount ? ChargerTypeEntry(index) : "Invalid";
}

}  // namespace

bool TChargerCommands::WriteParametersToCharger() {
  if (link_.busy) return false;
  if (reviewBeforeWrite) {
    const auto charger = ReadChargerSet();
    if (!charger || !ui_.ConfirmChanges(WriteReview(*charger))) return false;
    // What the charger held, so that the history can put it back.
    Keep(THistoryAction::beforeWrite, charger->set);
  } else if (!ui_.AskYesNo(kWriteParametersTitle, "Are you sure?")) {
    return false;
  }
  return WriteConfirmedParameters();
}

std::optional<TChangeReview> TChargerCommands::ReviewWrite() {
  const auto charger = ReadChargerSet();
  if (!charger) return std::nullopt;
  return WriteReview(*charger);
}

TChangeReview TChargerCommands::WriteReview(const TChargerSet& charger) const {
  TChangeReview review{kWriteParametersTitle,
                       "The charger holds no parameter set of a known charger type.",
                       {},
                       "On the charger",
                       "To be written"};
  if (charger.validity == kUnsupportedType) return review;
  review.changes = CompareSets(charger.set, image_, fields_.Format());
  if (charger.validity != kValid)
    review.text = "The charger's parameter set fails its checks; the whole set is written anew.";
  else if (review.changes.empty())
    review.text = "The charger already holds these parameters.";
  else
    review.text = "Writing changes these parameters on the charger:";
  return review;
}

void TChargerCommands::CompareWithCharger() {
  const auto charger = ReadChargerSet();
  if (!charger) return;
  ui_.ShowChanges(CompareWithShown(
      image_, charger->set, charger->validity,
      {"Compare with the charger", "On the charger", "the charger's set", "The charger"},
      fields_.Format()));
}

void TChargerCommands::ShowWriteRefusal(const char* text) {
  ui_.HideProgress();
  ui_.ShowMessage({kWriteParametersTitle, text});
}

bool TChargerCommands::MayWriteSet() {
  if (const auto limit = LimitToChargerType(fields_); limit.limited) {
    ui_.ShowMessage(LimitedMessage(limit));
    if (!ui_.AskYesNoDefaultNo(kWriteParametersTitle,
                               "Write the limited parameters to the charger?")) {
      // The page shows the limited set; nothing was sent.
      image_.SyncReference();
      return false;
    }
  }
  host_.UpdateParameters();
  for (int k = 0; k < image_.phaseCount; ++k) {
    if (!IsSwitchCondition(image_.page[PhaseOffset(k, PhaseByte::switchCondition)])) {
      ui_.ShowMessage({kWriteParametersTitle,
                       "Phase " + std::to_string(k + 1) +
                           " has no valid switch condition (\"??\").\nChoose one under \"" +
                           ROW_TITLES[5] + "\" before writing the parameters to the charger."});
      return false;
    }
  }
  return true;
}

bool TChargerCommands::WriteConfirmedParameters() {
  const TMonitorPause pause(host_);
  bool written = false;
  if (image_.valid == 1 && MayWriteSet()) {
    const bool newer = image_.versionCode > 5;
    ui_.ShowProgress(newer ? kWriteCountNewer : kWriteCountOlder,
                     "Writing parameters to the charger");
    link_.PrepareTransfer();
    written = [&] {
      if (link_.ReadRange(image_.scratchPage, PageOffset::chargerType, 1, true) != 0) {
        ShowWriteRefusal(kReadError);
        return false;
      }
      const int chargerType = image_.scratchPage[PageOffset::chargerType];
      if (chargerType != image_.ChargerTypeIndex()) {
        ui_.HideProgress();
        ui_.ShowMessage(
            {kWriteParametersTitle,
             "Bad charger type #. You are trying to send the parameters\nfor charger #" +
                 TypeName(image_.ChargerTypeIndex()) + " to the \ncharger #" +
                 TypeName(chargerType) +
                 "!\nPlease select the proper charger type and review\nthe parameter values before "
                 "sending them to the charger."});
        return false;
      }
      // The charger's own calibration replaces the image's and is never written.
      if (link_.ReadRange(image_.page, PageOffset::KiRaw, 5, true) != 0) {
        ShowWriteRefusal(kReadError);
        return false;
      }
      if (CheckChargerCalibration() != 0) {
        ShowWriteRefusal("Bad calibration data checksum");
        return false;
      }
      if (const auto message = image_.DeriveChargerValues()) ui_.ShowMessage(*message);
      image_.UpdateChecks();

      auto& page = image_.page;
      struct TRange {
        int start, count;
      };
      std::vector<TRange> ranges = {
          {PageOffset::firstPhaseCount, 1},      {PageOffset::restartDays, 1},
          {PageOffset::modifiedBy, 1},           {PageOffset::batteryType, 1},
          {PageOffset::restartVoltageCounts, 1}, {0, 72}};
      if (newer)
        ranges.insert(ranges.end(),
                      {{PageOffset::maxPowerHigh, 2}, {PageOffset::maxPowerCheck, 1}});
      for (const TRange& range : ranges) {
        // Who wrote last, and a fresh count of first phases, go with the write.
        if (range.start == PageOffset::firstPhaseCount) page[range.start] = 0;
        if (range.start == PageOffset::modifiedBy)
          page[range.start] =
              static_cast<std::uint8_t>(ReadWholeNumber(host_.UserNumber()).value_or(0) & 0xFF);
        if (link_.WriteRange(page, range.start, range.count) != 0) {
          ui_.HideProgress();
          ui_.ShowMessage({kWriteParametersTitle, std::string(kWriteError) + kIncompleteSet});
          return false;
        }
      }
      ui_.HideProgress();
      image_.SyncReference();
      image_.modified = 0;
      page[PageOffset::serialNumber] = static_cast<std::uint8_t>(monitor_.rememberedSerial >> 8);
      page[PageOffset::serialNumber + 1] = static_cast<std::uint8_t>(monitor_.rememberedSerial);
      Keep(THistoryAction::write, image_);
      host_.CommandSucceeded(WithRepeats("Parameters written to the charger"));
      return true;
    }();
  }
  host_.Changed(Change::activePage);
  host_.Changed(Change::caption);
  return written;
}
