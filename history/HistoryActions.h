#pragma once

#include <functional>
#include <string>

#include "base/UserInterface.h"
#include "commands/ChargerCommands.h"
#include "files/FileCommands.h"

// What the person may do with an entry of the history, apart from the widgets
// that list it.

// Open: the entry's set on screen as a loaded file is, named
// "History: serial N, <date>"; Save then asks for a file.
TFileCommands::TOpenResult OpenHistoryEntry(TFileCommands& files, const THistoryEntry& entry);

// Compare with the set on screen: the fields that differ from `shown` to the
// entry's set, as File > Compare with file shows them.
TChangeReview CompareHistoryEntry(const TParameters& shown, const THistoryEntry& entry,
                                  const TNumberFormat& format);

// Save as: a parameter file chosen in `folder`, the page as it was kept.
// True when saved; a failure is shown.
bool SaveHistoryEntryAs(const THistoryEntry& entry, TUserInterface& ui, const std::string& folder);

// Write to the charger: opened, then written by the normal write command when
// `mayWrite` says the rights and the connection allow it.
bool WriteHistoryEntry(TFileCommands& files, TChargerCommands& commands, const THistoryEntry& entry,
                       const std::function<bool()>& mayWrite);
