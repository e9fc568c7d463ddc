/*
 * Tests the open, new, save and close commands of TFileCommands against real files in a temporary
 * folder. A scripted user interface supplies the file choices and the answers, and records each
 * dialog, message and question for the checks. The fixture wires one parameter image, its field
 * editor, the scripted interface, the host and the session into the commands, with New.T61 in the
 * folder as the template for New. SaveSample and Reload write and read files directly through
 * SaveFile and LoadFile. Each test can therefore prepare files without the commands and check what
 * the commands wrote.
 */
#include <gtest/gtest.h>

#include "editor/fields/FieldConstants.h"
#include "editor/fields/LimitCheck.h"
#include "editor/fields/ShownSet.h"
#include "files/FileCommands.h"
#include "files/ParameterFile.h"
#include "support/HostDouble.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"
#include "support/SessionDouble.h"
#include "support/TempDir.h"

namespace {

struct FileCommandsTest : ::testing::Test {
  TTempDir dir;
  TParameters image;
  // The editor works on image itself, so edits through fields and loads through commands change
  // the same page.
  TFieldEditor fields{image, TNumberFormat{}};
  TScriptedUi ui;
  THostDouble host;
  TSessionDouble session;
  // Members are constructed in declaration order, so fields, ui, host and session already exist
  // when commands takes them.
  TFileCommands commands{fields, ui, host, session.Files(), dir.File("New.T61")};

  // The helper uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in
  // functions returning void. A failed save is reported, and the path is still returned.
  std::string SaveSample(const std::string& name, std::uint8_t version = 205) {
    TParameters sample = ValidImage(1, 3);
    sample.versionHundredths = version;
    sample.revisionMajor = 1;
    EXPECT_EQ(SaveFile(sample, dir.File(name)), 0);
    return dir.File(name);
  }
  // Some tests call this only for the load check and ignore the returned set.
  TParameters Reload(const std::string& path) {
    TParameters loaded;
    EXPECT_EQ(LoadFile(loaded, path), TLoadResult::ok);
    return loaded;
  }
};

TEST_F(FileCommandsTest, OpenLoadsAndRefreshes) {
  ui.files = {SaveSample("a.T61")};
  commands.Open();
  EXPECT_EQ(image.valid, 1);
  EXPECT_EQ(image.modified, 0);
  EXPECT_EQ(image.fileName, dir.File("a.T61"));
  EXPECT_EQ(image.ahReportValid, 1);
  EXPECT_EQ(host.shown, 1);
  EXPECT_EQ(host.refreshed, 1);
  EXPECT_EQ(session.loadedFromFile, 1);
  EXPECT_TRUE(ui.messages.empty());
  // The open dialog offers .T61 files, .T62 files, and any file matching .t6?.
  EXPECT_EQ(ui.dialogs.at(0).filter, "(*.T61)|*.t61|(*.T62)|*.t62|(*.T6?)|*.t6?");
  EXPECT_EQ(commands.openDialogFileName, dir.File("a.T61"));
  EXPECT_TRUE(session.monitor.Running());  // stopped for the load, and running again
  // Two changes: the monitor is stopped before the load and started again after it.
  EXPECT_EQ(session.monitorChanges, 2);
}

// Without any view to draw it, a set from a file is taken in as the parameter
// page shows it: a program without a window writes what the window would.
TEST_F(FileCommandsTest, ASetFromAFileIsTakenInAsThePageShowsItWithoutAView) {
  TParameters odd = ValidImage(1, 3);
  ASSERT_LT(odd.ChargerTypeIndex(), kFirstTypeWithOptions);
  // Stores a battery type that the page view does not show as stored. The shown set turns it into
  // 15, as checked below.
  odd.page[PageOffset::batteryType] = 100;
  odd.page[PhaseOffset(0, PhaseByte::flags)] &=
      static_cast<std::uint8_t>(~PhaseFlag::loadTimeLimit);
  // The check bytes are recomputed so the altered page is still accepted on load; a page changed
  // without this is refused, as ParameterFileTest shows.
  odd.UpdateChecks();
  ASSERT_EQ(SaveFile(odd, dir.File("odd.T61")), 0);
  ASSERT_TRUE(commands.LoadParameters(dir.File("odd.T61")));
  // The expected page is the file's set passed through NormalizeShownSet. Image stays unmodified
  // because this normalizing on load does not count as an edit.
  TParameters shown = odd;
  NormalizeShownSet(shown);
  EXPECT_EQ(image.page, shown.page);
  EXPECT_EQ(image.page[PageOffset::batteryType], 15);
  EXPECT_EQ(image.modified, 0);
}

TEST_F(FileCommandsTest, LoadFailuresSayWhatWentWrong) {
  TParameters unsupported = ValidImage();
  // The stored type byte is 40, and the message numbers it one higher, as "#41". Unlike the other
  // failures, this message carries an empty title.
  unsupported.page[PageOffset::chargerType] = 40;
  SaveFile(unsupported, dir.File("type.T61"));
  auto variant = ParameterFileBytes(ValidImage());
  // Byte 610 is the last byte of a 611-byte file. A value of 3 is rejected as an unknown variant,
  // while 2 is accepted with a warning in the next test.
  variant[610] = 3;
  WriteBytes(dir.File("variant.T61"), variant);
  WriteBytes(dir.File("short.T61"), {1, 2, 3});
  const std::pair<std::string, TMessage> cases[] = {
      {dir.File("type.T61"),
       {"", "Charger type #41 not supported by this PC software => download a new version"}},
      {dir.File("variant.T61"),
       {"Open", "This software does not support the type of parameter file"}},
      {dir.File("short.T61"), {"Open", "Error reading file \"" + dir.File("short.T61") + "\""}},
      {dir.File("missing.T61"), {"Open", "Error reading file \"" + dir.File("missing.T61") + "\""}},
  };
  for (const auto& [path, message] : cases) {
    // The name is reset before each load so the last check shows that a failed load keeps the
    // previous file name.
    image.fileName = "before";
    ui.messages.clear();
    EXPECT_FALSE(commands.LoadParameters(path));
    ASSERT_EQ(ui.messages.size(), 1u) << path;
    EXPECT_EQ(ui.messages[0], message);
    // Every failure leaves the image invalid with its Ah report hidden, whether the file was
    // missing, short, or held bad contents.
    EXPECT_EQ(image.valid, 0);
    EXPECT_EQ(image.ahReportValid, 0);
    EXPECT_EQ(image.fileName, "before");
  }
}

TEST_F(FileCommandsTest, OpenOfAnOlderGenerationFileWarns) {
  auto bytes = ParameterFileBytes(ValidImage());
  // Variant 2 still loads, but the image is marked as imported from an older generation, and one
  // warning is shown.
  bytes[610] = 2;
  WriteBytes(dir.File("old.T61"), bytes);
  EXPECT_TRUE(commands.LoadParameters(dir.File("old.T61")));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Parameters imported from a file generated with BATLINK2 - check the values!");
}

TEST_F(FileCommandsTest, OpenAsksBeforeReplacingChangesAndLimitsTheSet) {
  TParameters wide = ValidImage(1, 1);
  // The message below shows the value in tenths of an ampere: 200 reads as 20.00 A, and the load
  // limits it to 170, shown as 17.00.
  wide.page[PageOffset::phaseMaxCurrent] = 200;  // beyond type 1
  wide.UpdateChecks();
  SaveFile(wide, dir.File("wide.T61"));
  ASSERT_TRUE(commands.LoadParameters(SaveSample("a.T61")));
  image.modified = 1;
  // The scripted No ends Open at the question, before any file dialog is shown.
  ui.yesNo = {false};
  commands.Open();
  EXPECT_EQ(ui.questions.at(0), (TMessage{"Parameter changed!", "Load new parameters?"}));
  EXPECT_EQ(ui.questionKinds.at(0), TQuestion::loadOverChanges);
  EXPECT_TRUE(ui.dialogs.empty());
  ui.yesNo = {true};
  ui.files = {dir.File("wide.T61")};
  commands.Open();
  EXPECT_EQ(image.page[PageOffset::phaseMaxCurrent], 170);
  EXPECT_EQ(ui.messages.back(),
            (TMessage{"", std::string(kLimitedMessage) +
                              "\n\n"
                              "Phase 1 Max. charg. current [A]: 20.00 -> 17.00"}));
}

TEST_F(FileCommandsTest, SaveMarksAnEditedSetAndKeepsAnUneditedOne) {
  for (bool edited : {false, true}) {
    ASSERT_TRUE(commands.LoadParameters(SaveSample("v.T61", 206)));
    if (edited) {
      // The edit moves the phase maximum voltage byte from 180 to 188, as checked below.
      fields.ParseField(11, "28.8");
      image.SyncReference();
    }
    commands.Save();
    EXPECT_EQ(image.modified, 0);
    const TParameters saved = Reload(dir.File("v.T61"));
    // An edited set is written with version 255 in place of the charger's 206, while an unedited
    // set keeps 206.
    EXPECT_EQ(saved.versionHundredths, edited ? 255 : 206);
    EXPECT_EQ(saved.page, image.page);
    EXPECT_EQ(saved.page[PageOffset::phaseMaxVoltage], edited ? 188 : 180);
  }
  // An edited set hides both report pages when it is opened again.
  ASSERT_TRUE(commands.LoadParameters(dir.File("v.T61")));
  EXPECT_EQ(image.ahReportValid, 0);
  EXPECT_EQ(image.statusReportValid, 0);
}

TEST_F(FileCommandsTest, SaveOfChargerDataOrUntitledAsksForAName) {
  // Each of these names, including the empty one, makes Save ask for a name. The chosen name has
  // no extension, so .T61 is appended.
  for (const char* name : {"Charger data", "Untitled", ""}) {
    image = ValidImage();
    image.fileName = name;
    ui.files = {dir.File("chosen")};
    commands.Save();
    EXPECT_EQ(ui.dialogs.back().title, "Save Data");
    EXPECT_EQ(ui.dialogs.back().filter, "(*.T61)|*.T61");
    EXPECT_EQ(image.fileName, dir.File("chosen.T61"));
    Reload(dir.File("chosen.T61"));
  }
}

TEST_F(FileCommandsTest, SaveAsKeepsAnOtherExtensionAndReportPagesExportText) {
  image = ValidImage();
  image.fileName = dir.File("x.T61");
  // An extension other than .T61 is kept as chosen, and the file still loads as a parameter file.
  ui.files = {dir.File("set.DAT")};
  commands.SaveAs();
  EXPECT_EQ(image.fileName, dir.File("set.DAT"));
  Reload(dir.File("set.DAT"));

  // While a report page is shown, Save writes its text next to the image's file, replacing .T61
  // with .TXT (x.T61 becomes x.TXT). SaveAs offers only .TXT and takes the text file's name as the
  // image's name.
  const TShownPage report{ActivePage::ahCounters, "report line\n"};
  image.fileName = dir.File("x.T61");
  commands.Save(report);
  EXPECT_EQ(ReadText(dir.File("x.TXT")), report.reportText);
  ui.files = {dir.File("report")};
  commands.SaveAs(report);
  EXPECT_EQ(ui.dialogs.back().filter, "(*.TXT)|*.TXT");
  EXPECT_EQ(ReadText(dir.File("report.TXT")), report.reportText);
  EXPECT_EQ(image.fileName, dir.File("report.TXT"));
}

TEST_F(FileCommandsTest, FailedSaveSaysWriteErrorAndKeepsTheChanges) {
  image = ValidImage();
  image.modified = 1;
  // The folder "gone" does not exist. The save fails, the changes stay marked as unsaved, and the
  // folder is not created.
  image.fileName = dir.File("gone/x.T61");
  commands.Save();
  EXPECT_EQ(ui.messages.back(), (TMessage{"Save", "Write error"}));
  EXPECT_EQ(image.modified, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
}

TEST_F(FileCommandsTest, NewStartsFromTheTemplate) {
  // Without New.T61 in the folder, New shows the message and leaves the image invalid. Once the
  // template exists, New loads it as an unmodified, untitled set with no new message.
  commands.New();
  EXPECT_EQ(ui.messages.at(0),
            (TMessage{"Open", "File NEW not found or problem with reading from the file"}));
  EXPECT_EQ(image.valid, 0);
  SaveSample("New.T61");
  commands.New();
  EXPECT_EQ(image.valid, 1);
  EXPECT_EQ(image.fileName, "Untitled");
  EXPECT_EQ(image.modified, 0);
  EXPECT_EQ(image.ahReportValid, 0);
  EXPECT_EQ(ui.messages.size(), 1u);
  // While the session is busy, New changes nothing.
  session.busy = true;
  image.fileName = "kept";
  commands.New();
  EXPECT_EQ(image.fileName, "kept");
}

TEST_F(FileCommandsTest, AfterAFailedOpenNothingOfTheRejectedPageIsSaved) {
  // A good set, then a file whose phase check byte is wrong.
  const std::string good = SaveSample("good.T61");
  TParameters damaged = ValidImage(1, 3);
  // One bit of the first phase's check byte is flipped after the checks were computed, so this
  // file fails its phase check on load.
  damaged.page[PhaseOffset(0, PhaseByte::phaseCheck)] ^= 0x01;
  ASSERT_EQ(SaveFile(damaged, dir.File("bad.T61")), 0);
  // The first Open takes the good file and the second takes the damaged one.
  ui.files = {good, dir.File("bad.T61")};
  commands.Open();
  // The good file's bytes are kept to show below that nothing overwrote it.
  const std::vector<std::uint8_t> goodBytes = ReadBytes(good);
  image.modified = 1;  // edits given up for the next open
  ui.yesNo = {true};
  host.locking = 0;
  EXPECT_FALSE(commands.Open().loaded);
  EXPECT_EQ(image.valid, 0);
  EXPECT_GE(host.locking, 1);  // Save and Write follow the invalid page at once
  ui.messages.clear();
  ui.files = {dir.File("other.T61")};
  // Both save commands refuse at once with the same message and show no file dialog.
  EXPECT_FALSE(commands.Save());
  EXPECT_FALSE(commands.SaveAs());
  EXPECT_EQ(ui.messages,
            std::vector<TMessage>(2, {"Save", "There is no valid parameter set to save."}));
  EXPECT_EQ(ReadBytes(good), goodBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.T61")));
  EXPECT_TRUE(ui.dialogs.size() == 2u);  // the two open dialogs, no save dialog
  EXPECT_TRUE(commands.MayClose());      // nothing left to save: no question
}

TEST_F(FileCommandsTest, CloseQuestion) {
  image = ValidImage();
  EXPECT_TRUE(commands.MayClose());  // nothing changed: no question
  EXPECT_TRUE(ui.questions.empty());
  image.modified = 1;
  // Cancel keeps the window open and asks again on the next close; No then allows closing without
  // saving.
  ui.yesNoCancel = {TAnswer::cancel, TAnswer::no};
  EXPECT_FALSE(commands.MayClose());
  EXPECT_TRUE(commands.MayClose());
  EXPECT_EQ(ui.questions.at(0), (TMessage{"Parameter changed!", "Do you want to save changes?"}));
  EXPECT_EQ(ui.questionKinds.at(0), TQuestion::saveChanges);
  // Yes saves under a chosen name; a cancelled dialog keeps the window open.
  ui.yesNoCancel = {TAnswer::yes, TAnswer::yes};
  // On the first Yes the file dialog is cancelled, so closing is refused. On the second Yes a name
  // is given, the set is saved there, and closing is allowed.
  ui.files = {std::nullopt, dir.File("kept.T61")};
  EXPECT_FALSE(commands.MayClose());
  EXPECT_TRUE(commands.MayClose());
  Reload(dir.File("kept.T61"));
}

}  // namespace
