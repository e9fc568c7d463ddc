#pragma once

#include <optional>
#include <string>

#include "base/HistorySink.h"
#include "files/ParameterFile.h"
#include "model/Parameters.h"

// What an entry of the history is as a parameter set, and how it is shown.

// The set the entry keeps, as its parameter file gives it back: the page and
// the firmware version and revision.
TParameters HistorySet(const THistoryEntry& entry);

// The serial number as the reports show it ("Invalid" for none).
std::string HistorySerialText(const THistoryEntry& entry);
// The charger type's name, "unknown" for a type this program does not know.
std::string HistoryTypeName(const THistoryEntry& entry);
// The firmware version as the window shows it; "none" for a set edited after
// it came from a charger.
std::string HistoryFirmwareText(const THistoryEntry& entry);
// The entry's time in local time, "yyyy-MM-dd HH:mm:ss".
std::string HistoryLocalTime(const THistoryEntry& entry);
// The UTC time, as the history keeps it, of a date or time the person gives:
// "YYYY-MM-DD" (its start, local time), "YYYY-MM-DDTHH:MM[:SS]" (local time)
// or with an offset or "Z"; nothing for another text.
std::optional<std::string> HistoryTimeOf(const std::string& text);
// The name of the entry's set on screen: "History: serial N, <local date and time>".
std::string HistorySetName(const THistoryEntry& entry);

// Saves the entry's set as a parameter file whose page is the kept page byte
// for byte, as every save is: kFileOk, or SaveFile's failure.
TFileResult ExportHistoryEntry(const THistoryEntry& entry, const std::string& path);
