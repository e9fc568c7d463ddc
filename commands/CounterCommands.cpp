#include <algorithm>

#include "commands/ChargerCommands.h"

namespace {
constexpr char kEraseTitle[] = "Clear ALL counters";
}

bool TChargerCommands::ClearCounters(int start, int count, const char* caption, bool readBack) {
  std::fill_n(image_.page.begin() + start, count, 0);
  ui_.ShowProgress(count, caption);
  const bool cleared = link_.WriteRange(image_.page, start, count) == 0;
  ui_.HideProgress();
  if (!cleared) {
    ui_.ShowMessage({caption, kWriteError});
    if (readBack) {
      // Show what the charger holds now, not counters it may still have.
      ui_.ShowProgress(count, caption);
      link_.ReadRange(image_.page, start, count, true);
      ui_.HideProgress();
    }
  }
  return cleared;
}

bool TChargerCommands::ClearStatusCounters() {
  if (!ui_.AskYesNo("Clear charger status and errors", "Are you sure?")) return false;
  link_.PrepareTransfer();
  const bool cleared = ClearCounters(PageOffset::statusBlockFirst,
                                     PageOffset::statusBlockLast - PageOffset::statusBlockFirst + 1,
                                     "Clear errors and status", true);
  host_.Changed(Change::statusCounters);
  if (cleared) host_.CommandSucceeded(WithRepeats("Status and error counters cleared"));
  return cleared;
}

bool TChargerCommands::ClearAhCounters() {
  if (!ui_.AskYesNo("Clear Ah Counters", "Are you sure?")) return false;
  link_.PrepareTransfer();
  const bool cleared = ClearCounters(PageOffset::ahBlockFirst,
                                     PageOffset::ahBlockLast - PageOffset::ahBlockFirst + 1,
                                     "Clear Ah counters", true);
  host_.Changed(Change::ahCounters);
  if (cleared) host_.CommandSucceeded(WithRepeats("Ah counters cleared"));
  return cleared;
}

bool TChargerCommands::EraseAllCounters() {
  if (link_.busy == 1 || link_.selected == 0 || image_.serviceAccess == 0) return false;
  link_.PrepareTransfer();
  if (!ui_.AskYesNoDefaultNo(kEraseTitle, "Are you sure?")) return false;
  // A failed erase leaves the zeros in the image: the counters are to go anyway.
  const bool erased =
      ClearCounters(PageOffset::ahBlockFirst,
                    PageOffset::statusBlockLast - PageOffset::ahBlockFirst + 1, kEraseTitle, false);
  // The report pages show the counters the image now holds.
  host_.Changed(Change::ahCounters);
  host_.Changed(Change::statusCounters);
  if (erased) host_.CommandSucceeded(WithRepeats("All counters erased"));
  return erased;
}

int TChargerCommands::ReadChargerIdentity() {
  if (link_.ReadRange(image_.scratchPage, PageOffset::chargerType, 3, false) != 0) {
    link_.selected = 0;
    monitor_.identityRead = 0;
    return -1;
  }
  const auto& scratch = image_.scratchPage;
  monitor_.rememberedSerial =
      scratch[PageOffset::serialNumber] * 256u + scratch[PageOffset::serialNumber + 1];
  const int type = scratch[PageOffset::chargerType];
  if (type != 0 && type < kChargerTypeCount) {
    monitor_.identityRead = 1;
    monitor_.lastReadType = type;
  }
  return type;
}

int TChargerCommands::IdentifyCharger() {
  const int type = ReadChargerIdentity();
  if (type < 0) return -1;
  if (monitor_.identityRead == 0) {
    // No type of the table: the check repeats on later ticks.
    image_.valid = image_.ahReportValid = image_.statusReportValid = 0;
    return 3;
  }
  if (monitor_.rememberedSerial == 0 || monitor_.rememberedSerial == 0xFFFF) return 2;
  const unsigned imageSerial =
      image_.page[PageOffset::serialNumber] * 256u + image_.page[PageOffset::serialNumber + 1];
  if (monitor_.rememberedSerial == imageSerial && type == image_.ChargerTypeIndex()) return 0;
  monitor_.otherChargerDetected = 1;
  monitor_.autoReadTried = 0;
  return 1;
}
