#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/Access.h"

// What the enabling of the main window's commands depends on.
struct TLockingInputs {
  int rights = 0;
  bool selected = false;           // a charger answers
  bool valid = false;              // a parameter set is loaded
  bool ahReportValid = false;      // Ah counter data present
  bool statusReportValid = false;  // status counter data present
  TAccess access;
  bool chargerPageActive = false;  // the parameter page is the active page
  bool autoRead = false;
  std::string_view userNumber;
};

// The state of every governed control, named as the controls. Controls not
// listed here (Open menu item, Exit, Help, About, the ports) are always
// enabled; Print follows what the window's active page shows.
struct TLockingState {
  bool ToolButton1 = false;  // Open
  bool ToolButton2 = false;  // Save
  bool Save1 = false;
  bool SaveAs1 = false;
  bool Download1 = false;    // Write parameters
  bool ToolButton4 = false;  // Write
  bool DownloadFull = false;
  bool ToolButton5 = false;  // Read
  bool Upload1 = false;
  bool UploadFull = false;
  bool LoadStatus = false;
  bool Button9 = false;
  bool Copy1 = false;
  bool CopyAll1 = false;
  bool ICP1 = false;
  bool DCP1 = false;
  bool P11 = false;
  bool New = false;
  bool New1 = false;
  bool AhCountersClear = false;
  bool StatusClear = false;
  bool EraseALL1 = false;
  bool ChargerShown = false;
  bool ChargerEnabled = false;
  bool RepAhShown = false;
  bool RepStShown = false;
  bool AutoloadParChecked = false;
  // The access in force, to be kept: the factory user always has it all.
  TAccess access;

  bool operator==(const TLockingState&) const = default;
};

// The locking rules, computed from scratch.
TLockingState SetLocking(const TLockingInputs& in);

// Operations the command line may be asked for.
enum class TOperation { Read, Write, Save, ClearAh, ClearStatus, Erase, Edit };

// Why the rights word and access refuse `operation`, e.g. "refused: reading
// from the charger needs right 2"; nothing when they allow it. Only rights
// and access count here, not the state of the link or the image.
std::optional<std::string> RefusalOf(TOperation operation, int rights, TAccess access,
                                     std::string_view userNumber);
