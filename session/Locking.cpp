/*
 * Turns the rights bits, the access and the window's state into the enabled state of each governed
 * control. It also answers command-line requests with a refusal text that names what is missing.
 * Both paths first pass the access through EffectiveAccess with the user number, so the access
 * that counts is the one it gives. The name table lets a control be looked up by its widget name.
 */
#include "session/Locking.h"

namespace {

bool Has(int rights, int bits) {
  return (rights & bits) != 0;
}

// Either clear right enables the clearing commands, and the write right counts as one of them.
constexpr int kAnyClearRight = kRightClear | kRightWrite;

const char* OperationText(TOperation operation) {
  switch (operation) {
    case TOperation::Read: return "reading from the charger";
    case TOperation::Write: return "writing to the charger";
    case TOperation::Save: return "saving parameter files";
    case TOperation::ClearAh: return "clearing the Ah counters";
    case TOperation::ClearStatus: return "clearing the status counters";
    case TOperation::Erase: return "erasing all counters";
    case TOperation::Edit: return "editing the parameters";
  }
  return "";
}

// What is missing for a level that the PIN grants with right `bit`.
std::optional<std::string> MissingForPin(int rights, int bit, bool granted) {
  if (granted) return std::nullopt;
  if (!Has(rights, bit)) return "right " + std::to_string(bit) + " and the PIN";
  return "the PIN";
}

// The clearing operations accept either clearing bit, then need a PIN level. Erase needs service
// access; the counter clears and Edit need only that the restriction is lifted.
std::optional<std::string> Missing(TOperation operation, int rights, TAccess access) {
  switch (operation) {
    case TOperation::Read:
      if (!Has(rights, kRightRead)) return "right 2";
      return std::nullopt;
    case TOperation::Save:
      if (!Has(rights, kRightSave)) return "right 1";
      return std::nullopt;
    case TOperation::Erase:
      // Enabled with either clearing right, but carried out only with service access.
      if (!Has(rights, kAnyClearRight)) return "right 4 or 8";
      return MissingForPin(rights, kRightWrite, access.serviceAccess);
    case TOperation::ClearAh:
    case TOperation::ClearStatus:
      if (!Has(rights, kAnyClearRight)) return "right 4 or 8";
      return MissingForPin(rights, kRightEdit, !access.restricted);
    case TOperation::Edit: return MissingForPin(rights, kRightEdit, !access.restricted);
    case TOperation::Write: return MissingForPin(rights, kRightWrite, access.serviceAccess);
  }
  return std::nullopt;
}

}  // namespace

TLockingState SetLocking(const TLockingInputs& in) {
  const TAccess access = EffectiveAccess(in.userNumber, in.access);
  // L is restricted, W service access, S a selected charger, V a loaded set, A and T the Ah and
  // status reports, and C the active parameter page.
  const bool L = access.restricted, W = access.serviceAccess;
  const bool S = in.selected, V = in.valid, A = in.ahReportValid, T = in.statusReportValid;
  const bool C = in.chargerPageActive;
  const bool save = Has(in.rights, kRightSave) && V;
  const bool read = Has(in.rights, kRightRead) && S;
  const bool clear = Has(in.rights, kAnyClearRight) && S;

  TLockingState out;
  out.openButton = true;
  out.saveButton = out.saveItem = out.saveAsItem = save;
  // Write needs service access, an answering charger, a loaded set and the parameter page. The
  // button also needs the restriction lifted; the menu item does not.
  out.writeItem = W && S && V && C;
  out.writeButton = W && S && V && C && !L;
  out.toolSeparator = false;
  out.readButton = out.readItem = out.transferItem = out.statusRefreshButton = out.ahRefreshButton =
      read;
  out.copyItem = out.copyAllItem = V;
  out.insertPhaseItem = out.deletePhaseItem = V && !L;
  out.undoItem = out.redoItem = V && !L && C;
  out.compareFileItem = V;
  // Comparing with the charger needs a set on screen as well as the read right with a selected
  // charger.
  out.compareChargerItem = V && read;
  out.chargerTypeSelector = out.newButton = out.newItem = !L;
  // Clearing a counter needs its report present; Erase is enabled without the reports and while
  // restricted.
  out.ahClearButton = clear && A && !L;
  out.statusClearButton = clear && T && !L;
  out.eraseItem = clear;
  out.parametersPageShown = V;
  out.parametersPageEditable = !L;
  out.ahPageShown = A;
  out.statusPageShown = T;
  out.automaticReadChecked = in.autoRead;
  out.access = access;
  return out;
}

namespace {

using S = TLockingState;
// toolSeparator, undo, redo, chargerTypeSelector and the page and checked states are not listed,
// so ControlEnabled gives none for them.
constexpr TGovernedControl kGoverned[] = {
    {"openButton", &S::openButton},
    {"saveButton", &S::saveButton},
    {"saveItem", &S::saveItem},
    {"saveAsItem", &S::saveAsItem},
    {"writeItem", &S::writeItem},
    {"writeButton", &S::writeButton},
    {"readButton", &S::readButton},
    {"readItem", &S::readItem},
    {"transferItem", &S::transferItem},
    {"copyItem", &S::copyItem},
    {"copyAllItem", &S::copyAllItem},
    {"insertPhaseItem", &S::insertPhaseItem},
    {"deletePhaseItem", &S::deletePhaseItem},
    {"compareFileItem", &S::compareFileItem},
    {"compareChargerItem", &S::compareChargerItem},
    {"newButton", &S::newButton},
    {"newItem", &S::newItem},
    {"eraseItem", &S::eraseItem},
    {"statusRefreshButton", &S::statusRefreshButton},
    {"ahRefreshButton", &S::ahRefreshButton},
    {"ahClearButton", &S::ahClearButton},
    {"statusClearButton", &S::statusClearButton},
};

}  // namespace

std::span<const TGovernedControl> GovernedControls() {
  return kGoverned;
}

std::optional<bool> ControlEnabled(const TLockingState& state, std::string_view name) {
  for (const TGovernedControl& control : kGoverned)
    if (name == control.name) return state.*control.enabled;
  return std::nullopt;
}

std::optional<std::string> RefusalOf(TOperation operation, int rights, TAccess access,
                                     std::string_view userNumber) {
  // EffectiveAccess is applied here as in SetLocking, so the command line and the window judge the
  // same user number alike.
  const auto missing = Missing(operation, rights, EffectiveAccess(userNumber, access));
  if (!missing) return std::nullopt;
  return std::string("refused: ") + OperationText(operation) + " needs " + *missing;
}
