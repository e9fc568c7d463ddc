/*
 * Tests SetLocking and RefusalOf. SetLocking turns the rights word, the PIN-dependent access and
 * what is selected and loaded into one enable flag per window control. RefusalOf gives the command
 * line's reason for refusing an operation. ApplyPin supplies the access after a PIN is typed, so
 * several tests chain ApplyPin and then SetLocking. The last test runs every rights word from 0 to
 * 31 for two users, with and without the PIN, and requires the window and the command line to
 * agree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "session/Locking.h"
#include "session/PinHash.h"

namespace {

// Access before any PIN: parameters restricted and no service access.
constexpr TAccess kLocked{.restricted = true, .serviceAccess = false};

// A charger selected, a set loaded with both reports, the parameter page active.
TLockingInputs AllLoaded(int rights, std::string_view user = "4711", TAccess access = kLocked) {
  // Every input that gates a control is true except autoRead, so a test can clear one field to see
  // which controls depend on it.
  return {.rights = rights,
          .selected = true,
          .valid = true,
          .ahReportValid = true,
          .statusReportValid = true,
          .access = access,
          .chargerPageActive = true,
          .autoRead = false,
          .userNumber = user};
}

TEST(Locking, TheTableGovernsEachControlOnceAndNoOtherName) {
  const TLockingState state = SetLocking(AllLoaded(kRightRead));
  std::set<std::string_view> names;
  // GovernedControls pairs each control name with a pointer to its TLockingState member, so lookup
  // by name must equal reading the member directly. A name seen twice fails the insert.
  for (const TGovernedControl& control : GovernedControls()) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
    EXPECT_EQ(ControlEnabled(state, control.name), state.*control.enabled) << control.name;
  }
  EXPECT_EQ(ControlEnabled(state, "readItem"), true);
  EXPECT_EQ(ControlEnabled(state, "writeItem"), false);
  // Lookup is exact: a misspelling, another case, the empty name and controls outside the table
  // give nullopt rather than false.
  for (const char* unknown : {"writeItm", "WriteItem", "", "printItem", "exitItem"})
    EXPECT_EQ(ControlEnabled(state, unknown), std::nullopt) << unknown;
}

TEST(Locking, ReadOnlyUserCanReadButNotSaveClearOrWrite) {
  const TLockingState expected{
      .openButton = true,
      .saveButton = false,
      .saveItem = false,
      .saveAsItem = false,
      .writeItem = false,
      .writeButton = false,
      .toolSeparator = false,
      .readButton = true,
      .readItem = true,
      .transferItem = true,
      .statusRefreshButton = true,
      .ahRefreshButton = true,
      .copyItem = true,
      .copyAllItem = true,
      .insertPhaseItem = false,
      .deletePhaseItem = false,
      .undoItem = false,
      .redoItem = false,
      .compareFileItem = true,
      .compareChargerItem = true,
      .chargerTypeSelector = false,
      .newButton = false,
      .newItem = false,
      .ahClearButton = false,
      .statusClearButton = false,
      .eraseItem = false,
      .parametersPageShown = true,
      .parametersPageEditable = false,
      .ahPageShown = true,
      .statusPageShown = true,
      .automaticReadChecked = false,
      .access = kLocked,
  };
  // With right 2 alone, reading and comparing stay on, while everything that saves, writes, clears
  // or edits is off. The pages are shown but not editable.
  EXPECT_EQ(SetLocking(AllLoaded(2)), expected);
}

TEST(Locking, FactoryUserEditsAndWritesWithoutPin) {
  // User 189 with rights 0 and locked access still edits and writes: SetLocking reports the access
  // as unrestricted with service access, while reading and the refresh buttons stay off.
  auto in = AllLoaded(0, "189");
  in.autoRead = true;
  const TLockingState expected{
      .openButton = true,
      .saveButton = false,
      .saveItem = false,
      .saveAsItem = false,
      .writeItem = true,
      .writeButton = true,
      .toolSeparator = false,
      .readButton = false,
      .readItem = false,
      .transferItem = false,
      .statusRefreshButton = false,
      .ahRefreshButton = false,
      .copyItem = true,
      .copyAllItem = true,
      .insertPhaseItem = true,
      .deletePhaseItem = true,
      .undoItem = true,
      .redoItem = true,
      .compareFileItem = true,
      .compareChargerItem = false,
      .chargerTypeSelector = true,
      .newButton = true,
      .newItem = true,
      .ahClearButton = false,
      .statusClearButton = false,
      .eraseItem = false,
      .parametersPageShown = true,
      .parametersPageEditable = true,
      .ahPageShown = true,
      .statusPageShown = true,
      .automaticReadChecked = true,
      .access = {.restricted = false, .serviceAccess = true},
  };
  EXPECT_EQ(SetLocking(in), expected);
}

TEST(Locking, NothingLoadedNothingSelected) {
  // Every other input keeps its default; opening a file must still be allowed, while the charger
  // and page controls checked here stay off.
  const TLockingInputs in{.rights = 31, .access = kLocked, .userNumber = "4711"};
  const auto out = SetLocking(in);
  EXPECT_TRUE(out.openButton);
  EXPECT_FALSE(out.saveButton || out.writeItem || out.readButton || out.copyItem ||
               out.insertPhaseItem || out.chargerTypeSelector || out.ahClearButton ||
               out.statusClearButton || out.eraseItem);
  EXPECT_FALSE(out.parametersPageShown || out.ahPageShown || out.statusPageShown);
}

TEST(Locking, RightEightWithPinWritesFromTheParameterPageOnly) {
  // ApplyPin takes the user, the typed PIN, the stored hash, the rights and the current access; a
  // matching PIN with right 8 gives service access but leaves the parameters restricted.
  const auto pin = ApplyPin("4711", "2468", HashPin("2468", kMinimalPinCost).value(), 8, kLocked);
  ASSERT_FALSE(pin.message);
  auto in = AllLoaded(8, "4711", pin.access);
  auto out = SetLocking(in);
  EXPECT_TRUE(out.writeItem);
  EXPECT_FALSE(out.writeButton);  // the page stays read-only
  EXPECT_FALSE(out.parametersPageEditable);

  // Writing from the menu also needs the parameter page in front.
  in.chargerPageActive = false;
  EXPECT_FALSE(SetLocking(in).writeItem);
}

// 24 is 16 plus 8: with the PIN, editing and writing both open.
TEST(Locking, RightsSixteenAndEightAreGrantedByThePinAndTakenBackByAnEmptyField) {
  const std::string stored = HashPin("2468", kMinimalPinCost).value();
  const auto granted = ApplyPin("4711", "2468", stored, 24, kLocked);
  ASSERT_FALSE(granted.message);
  auto out = SetLocking(AllLoaded(24, "4711", granted.access));
  EXPECT_TRUE(out.writeButton && out.writeItem && out.parametersPageEditable &&
              out.insertPhaseItem && out.deletePhaseItem && out.chargerTypeSelector &&
              out.newButton && out.ahClearButton && out.statusClearButton);

  // An empty typed PIN against a non-empty stored hash is reported as wrong, and the access it
  // returns takes both rights back.
  const auto cleared = ApplyPin("4711", "", stored, 24, granted.access);
  EXPECT_EQ(cleared.message, (TMessage{"", "PIN Code not correct"}));
  out = SetLocking(AllLoaded(24, "4711", cleared.access));
  EXPECT_FALSE(out.writeButton || out.writeItem || out.parametersPageEditable ||
               out.insertPhaseItem || out.chargerTypeSelector || out.ahClearButton ||
               out.statusClearButton);
  EXPECT_TRUE(out.eraseItem);  // erasing does not depend on the read-only state
}

// Columns are set valid, parameters restricted, parameter page in front, and the expected undo and
// redo; only the first row, with all three favourable, enables them.
TEST(Locking, UndoAndRedoGoWithAnEditableParameterPageInFront) {
  const struct {
    bool valid, restricted, pageActive, enabled;
  } cases[] = {{true, false, true, true},
               {true, true, true, false},
               {true, false, false, false},
               {false, false, true, false}};
  for (const auto& c : cases) {
    auto in = AllLoaded(31, "4711", {.restricted = c.restricted, .serviceAccess = false});
    in.valid = c.valid;
    in.chargerPageActive = c.pageActive;
    const auto out = SetLocking(in);
    EXPECT_EQ(out.undoItem, c.enabled) << c.valid << c.restricted << c.pageActive;
    EXPECT_EQ(out.redoItem, c.enabled) << c.valid << c.restricted << c.pageActive;
  }
}

TEST(Locking, ClearButtonsNeedTheirDataAndWritablePages) {
  struct Case {
    int rights;
    bool selected, ahData, statusData, restricted;
    bool ahClear, statusClear, erase;
  };
  // Rows read rights, selected, Ah data, status data, restricted, then the expected Ah clear,
  // status clear and erase. Right 4 or 8 enables a clear when its report is valid, a charger is
  // selected and the page is writable. Erase needs only a charger and one of the two rights, so
  // rights 3 give nothing.
  const Case cases[] = {
      {4, true, true, true, false, true, true, true},
      {8, true, true, false, false, true, false, true},
      {4, true, false, true, false, false, true, true},
      {4, true, true, true, true, false, false, true},
      {4, false, true, true, false, false, false, false},
      {3, true, true, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    auto in = AllLoaded(c.rights);
    in.selected = c.selected;
    in.ahReportValid = c.ahData;
    in.statusReportValid = c.statusData;
    in.access.restricted = c.restricted;
    const auto out = SetLocking(in);
    EXPECT_EQ(out.ahClearButton, c.ahClear) << c.rights << c.selected << c.ahData << c.restricted;
    EXPECT_EQ(out.statusClearButton, c.statusClear) << c.rights << c.statusData << c.restricted;
    EXPECT_EQ(out.eraseItem, c.erase) << c.rights << c.selected;
  }
}

TEST(Locking, RefusalNamesWhatIsMissing) {
  constexpr TAccess kEditable{.restricted = false, .serviceAccess = false};
  constexpr TAccess kWritable{.restricted = true, .serviceAccess = true};
  struct Case {
    TOperation operation;
    int rights;
    TAccess access;
    const char* user;
    std::optional<std::string> refusal;
  };
  // Each refusal names only what is missing: right 8 with locked access is told only of the PIN,
  // right 2 of both the right and the PIN. User 189 passes every row it appears in, whatever its
  // rights, and ClearAh with right 4 but locked access is asked for right 16 and the PIN.
  const Case cases[] = {
      {TOperation::Read, 1, kLocked, "4711", "refused: reading from the charger needs right 2"},
      {TOperation::Read, 2, kLocked, "4711", std::nullopt},
      {TOperation::Save, 2, kLocked, "4711", "refused: saving parameter files needs right 1"},
      {TOperation::Save, 1, kLocked, "4711", std::nullopt},
      {TOperation::Write, 2, kLocked, "4711",
       "refused: writing to the charger needs right 8 and the PIN"},
      {TOperation::Write, 8, kLocked, "4711", "refused: writing to the charger needs the PIN"},
      {TOperation::Write, 8, kWritable, "4711", std::nullopt},
      {TOperation::Write, 0, kLocked, "189", std::nullopt},
      {TOperation::Edit, 8, kWritable, "4711",
       "refused: editing the parameters needs right 16 and the PIN"},
      {TOperation::Edit, 16, kLocked, "4711", "refused: editing the parameters needs the PIN"},
      {TOperation::Edit, 16, kEditable, "4711", std::nullopt},
      {TOperation::ClearAh, 2, kEditable, "4711",
       "refused: clearing the Ah counters needs right 4 or 8"},
      {TOperation::ClearAh, 4, kLocked, "4711",
       "refused: clearing the Ah counters needs right 16 and the PIN"},
      {TOperation::ClearStatus, 20, kLocked, "4711",
       "refused: clearing the status counters needs the PIN"},
      {TOperation::ClearStatus, 8, kEditable, "4711", std::nullopt},
      {TOperation::ClearAh, 4, kLocked, "189", std::nullopt},
      {TOperation::Erase, 3, kEditable, "4711", "refused: erasing all counters needs right 4 or 8"},
      {TOperation::Erase, 4, kLocked, "4711",
       "refused: erasing all counters needs right 8 and the PIN"},
      {TOperation::Erase, 12, kLocked, "4711", "refused: erasing all counters needs the PIN"},
      {TOperation::Erase, 8, kWritable, "4711", std::nullopt},
      {TOperation::Erase, 4, kLocked, "189", std::nullopt},
  };
  // The cast lets a failing row print the operation as a number.
  for (const auto& c : cases)
    EXPECT_EQ(RefusalOf(c.operation, c.rights, c.access, c.user), c.refusal)
        << static_cast<int>(c.operation) << " rights " << c.rights;
}

}  // namespace

// The command line refuses exactly what the window disables, for every rights
// word, with and without the PIN, for the factory user and another, while a
// charger answers and a set is loaded. Without a charger the window disables
// every charger command; the command line then fails to connect instead.
TEST(Locking, TheCommandLineRefusesWhatTheWindowDisables) {
  // Each operation is paired with the window controls that must all be on for the window to allow
  // it.
  struct TOperationControl {
    TOperation operation;
    const char* name;
    std::function<bool(const TLockingState&)> enabled;
  };
  const TOperationControl operations[] = {
      {TOperation::Read, "read", [](auto& s) { return s.readItem; }},
      {TOperation::Save, "save", [](auto& s) { return s.saveItem && s.saveAsItem; }},
      // The menu item; the tool button also wants the pages writable.
      {TOperation::Write, "write", [](auto& s) { return s.writeItem; }},
      {TOperation::ClearAh, "clear ah", [](auto& s) { return s.ahClearButton; }},
      {TOperation::ClearStatus, "clear status", [](auto& s) { return s.statusClearButton; }},
      {TOperation::Edit, "edit",
       [](auto& s) { return s.parametersPageEditable && s.insertPhaseItem; }},
      // By design the window enables "Erase ALL counters" with either clearing
      // right and then does nothing without service access; the command line
      // says so instead, so it needs what the erase itself needs.
      {TOperation::Erase, "erase", [](auto& s) { return s.eraseItem && s.access.serviceAccess; }},
  };
  // 2 users by 32 rights by 2 PIN states gives 128 inputs, each checked for all seven operations.
  for (const char* user : {"1234", "189"}) {
    for (int rights = 0; rights < 32; ++rights) {
      for (const bool pin : {false, true}) {
        // With the PIN, access follows the rights: restricted unless kRightEdit is held, and
        // service access only with kRightWrite. Without it, StartAccess gives the access the user
        // starts with.
        const TAccess access =
            pin ? TAccess{(rights & kRightEdit) == 0, (rights & kRightWrite) != 0}
                : StartAccess(user);
        TLockingInputs in = AllLoaded(rights, user, access);
        const TLockingState window = SetLocking(in);
        // The same inputs with no charger selected give the state the window shows when no charger
        // is selected.
        in.selected = false;
        const TLockingState noCharger = SetLocking(in);
        for (const auto& op : operations) {
          const bool allowed = !RefusalOf(op.operation, rights, access, user).has_value();
          EXPECT_EQ(op.enabled(window), allowed)
              << op.name << " user " << user << " rights " << rights << " pin " << pin;
          // Save and Edit are left out here; each other operation must be off once no charger is
          // selected, whatever RefusalOf says.
          if (op.operation != TOperation::Save && op.operation != TOperation::Edit) {
            EXPECT_FALSE(op.enabled(noCharger)) << op.name << " without a charger";
          }
        }
      }
    }
  }
}
