#pragma once

#include <optional>
#include <span>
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
  bool openButton = false;  // Open
  bool saveButton = false;  // Save
  bool saveItem = false;
  bool saveAsItem = false;
  bool writeItem = false;    // Write parameters
  bool writeButton = false;  // Write
  bool toolSeparator = false;
  bool readButton = false;  // Read
  bool readItem = false;
  bool transferItem = false;
  bool statusRefreshButton = false;
  bool ahRefreshButton = false;
  bool copyItem = false;
  bool copyAllItem = false;
  bool insertPhaseItem = false;
  bool deletePhaseItem = false;
  // Undo and Redo may go back and forth on the parameter page; whether there is
  // something to undo or redo is the window's to add.
  bool undoItem = false;
  bool redoItem = false;
  // Compare with file needs a set on screen; with the charger, also a read.
  bool compareFileItem = false;
  bool compareChargerItem = false;
  bool chargerTypeSelector = false;
  bool newButton = false;
  bool newItem = false;
  bool ahClearButton = false;
  bool statusClearButton = false;
  bool eraseItem = false;
  bool parametersPageShown = false;
  bool parametersPageEditable = false;
  bool ahPageShown = false;
  bool statusPageShown = false;
  bool automaticReadChecked = false;
  // The access in force, to be kept: the factory user always has it all.
  TAccess access;

  bool operator==(const TLockingState&) const = default;
};

// The locking rules, computed from scratch.
TLockingState SetLocking(const TLockingInputs& in);

// A command of the window that the locking enables: its control's name and its
// state in TLockingState.
struct TGovernedControl {
  const char* name;
  bool TLockingState::*enabled;
};
// Every governed command of the window's menus, tool bar and report pages, once.
std::span<const TGovernedControl> GovernedControls();
// Whether the control `name` is enabled in `state`; none for a name the table
// does not govern.
std::optional<bool> ControlEnabled(const TLockingState& state, std::string_view name);

// Operations the command line may be asked for.
enum class TOperation { Read, Write, Save, ClearAh, ClearStatus, Erase, Edit };

// Why the rights word and access refuse `operation`, e.g. "refused: reading
// from the charger needs right 2"; nothing when they allow it. Only rights
// and access count here, not the state of the link or the image.
std::optional<std::string> RefusalOf(TOperation operation, int rights, TAccess access,
                                     std::string_view userNumber);
