/*
 * Exercises the actions on a kept history entry: opening it as the set on screen, comparing it
 * with that set, saving it to a parameter file, and writing it to the connected charger. Each test
 * builds a TChargerFixture with a scripted UI, a host and a charger image, and a TFileCommands
 * over them. KeptEntry gives a fixed entry whose page is the fixture's charger image, so it passes
 * the set's checks unless a test spoils a byte. Answers queued in f.ui.yesNo and f.ui.files stand
 * for the user's replies to the questions and file dialogs the actions raise.
 */
#include <gtest/gtest.h>

#include "commands/ChargerFixture.h"
#include "files/ParameterFile.h"
#include "history/HistoryActions.h"
#include "history/HistorySet.h"
#include "support/TempDir.h"
#include "support/WriteFixture.h"

namespace {

// An entry of the set a charger of type 1 gave: serial 0x1234, firmware 2.06.
THistoryEntry KeptEntry() {
  THistoryEntry entry;
  entry.id = 5;
  entry.time = "2026-03-04T05:06:07Z";
  entry.page = TChargerFixture::ChargerImage().page;
  // 0x1234 is 4660 in decimal, the number the history name and the write question show.
  entry.serial = 0x1234;
  entry.chargerType = 1;
  entry.versionHundredths = 206;
  entry.revisionMajor = 3;
  entry.revisionMinor = 1;
  entry.userNumber = "1234";
  return entry;
}

TEST(HistoryActions, AnOpenedEntryIsOnScreenAsALoadedFileUnderItsHistoryName) {
  TTempDir dir;
  TChargerFixture f;
  TFileCommands files(f.fields, f.ui, f.host, f.session.Files(), "");
  // A valid, modified set of another charger type is on screen, so opening must ask before
  // replacing it. Type index 2 after the refusal shows the set stayed.
  f.image = ValidImage(2, 1);
  f.image.modified = 1;
  f.ui.yesNo = {false};  // "Load new parameters?" No keeps the edited set
  EXPECT_FALSE(OpenHistoryEntry(files, KeptEntry()).loaded);
  EXPECT_EQ(f.image.ChargerTypeIndex(), 2);

  // With yes, the entry replaces the set: page and revision come from the entry, the set is valid
  // and unmodified, and its file name is the history name, not a path.
  f.ui.yesNo = {true};
  ASSERT_TRUE(OpenHistoryEntry(files, KeptEntry()).loaded);
  EXPECT_EQ(f.image.page, KeptEntry().page);
  EXPECT_EQ(f.image.versionHundredths, 206);
  EXPECT_EQ(f.image.revisionMinor, 1);
  EXPECT_EQ(f.image.valid, 1);
  EXPECT_EQ(f.image.modified, 0);
  EXPECT_EQ(f.image.fileName, HistorySetName(KeptEntry()));
  // Only the start of the name is compared: the serial in decimal, then the entry's time.
  EXPECT_EQ(f.image.fileName.rfind("History: serial 4660, 2026-03-0", 0), 0u);
  EXPECT_EQ(f.session.loadedFromFile, 1);
  EXPECT_EQ(f.host.shown, 1);

  // Save asks for a file as for an untitled set.
  f.ui.files = {dir.File("saved")};
  ASSERT_TRUE(files.Save());
  EXPECT_EQ(f.ui.dialogs.back().initialName, "Untitled");
  // The path typed in the dialog gets the .T61 extension, and that path becomes the set's file
  // name.
  EXPECT_EQ(f.image.fileName, dir.File("saved.T61"));
  TParameters saved;
  ASSERT_EQ(LoadFile(saved, dir.File("saved.T61")), TLoadResult::ok);
  EXPECT_EQ(saved.page, KeptEntry().page);
}

TEST(HistoryActions, AnEntryThatIsNoValidSetIsRefused) {
  TChargerFixture f;
  TFileCommands files(f.fields, f.ui, f.host, f.session.Files(), "");
  THistoryEntry entry = KeptEntry();
  entry.page[78] ^= 0x55;  // a transfer of unsound calibration
  // The refusal leaves the image invalid and tells the user by the entry's history name.
  EXPECT_FALSE(OpenHistoryEntry(files, entry).loaded);
  EXPECT_EQ(f.ui.messages.back(),
            (TMessage{"Open", "\"" + HistorySetName(entry) + "\" is no valid parameter set"}));
  EXPECT_EQ(f.image.valid, 0);
}

TEST(HistoryActions, ACompareListsTheFieldsThatDiffer) {
  // HistorySet makes the parameter set from the entry's page; marking it valid stands for a loaded
  // set on screen.
  TParameters shown = HistorySet(KeptEntry());
  shown.valid = 1;
  const TNumberFormat format;
  const std::string name = HistorySetName(KeptEntry());
  TChangeReview review = CompareHistoryEntry(shown, KeptEntry(), format);
  EXPECT_EQ(review.title, "Compare with the set on screen");
  EXPECT_EQ(review.text, "The set on screen and " + name + " are the same.");
  EXPECT_TRUE(review.changes.empty());

  // One field changed gives exactly one change line: the value on screen, 9, then the entry's, 0.
  // The headings name the screen and the entry by its id, 5.
  shown.page[PageOffset::restartDays] = 9;
  review = CompareHistoryEntry(shown, KeptEntry(), format);
  EXPECT_EQ(review.text, "From the set on screen to " + name + ":");
  EXPECT_EQ(review.fromHeading, "On screen");
  EXPECT_EQ(review.toHeading, "History entry 5");
  EXPECT_EQ(ChangeLines(review.changes), "Aut. restart charging [days]: 9 -> 0\n");

  // An entry that fails its checks is still compared, but the text opens with a warning line.
  THistoryEntry unchecked = KeptEntry();
  unchecked.page[78] ^= 0x55;  // a transfer of unsound calibration
  review = CompareHistoryEntry(shown, unchecked, format);
  EXPECT_EQ(review.text.rfind("The entry's parameter set fails its checks.\n", 0), 0u);
  // With no valid set on screen there is nothing to compare, whatever the entry holds.
  shown.valid = 0;
  EXPECT_EQ(CompareHistoryEntry(shown, KeptEntry(), format).text,
            "There is no valid parameter set on screen.");
}

TEST(HistoryActions, SaveAsWritesTheKeptPage) {
  TTempDir dir;
  TScriptedUi ui;
  // One answer per call below: a path without extension, a cancel, then a path in a folder that
  // does not exist.
  ui.files = {dir.File("kept"), std::nullopt, dir.File("none/there.T61")};
  EXPECT_TRUE(SaveHistoryEntryAs(KeptEntry(), ui, dir.Path().string()));
  EXPECT_EQ(ui.dialogs.back().initialDirectory, dir.Path().string());
  TParameters saved;
  ASSERT_EQ(LoadFile(saved, dir.File("kept.T61")), TLoadResult::ok);
  EXPECT_EQ(saved.page, KeptEntry().page);
  // A cancelled dialog returns false and shows no message.
  EXPECT_FALSE(SaveHistoryEntryAs(KeptEntry(), ui, ""));  // cancelled
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(SaveHistoryEntryAs(KeptEntry(), ui, ""));
  EXPECT_EQ(ui.messages.back(), (TMessage{"Save", "Write error"}));
}

TEST(HistoryActions, WriteOpensTheEntryAndWritesItAsTheWriteCommandDoes) {
  TChargerFixture f(6, 0);
  f.monitor.rememberedSerial = 0x1234;
  TFileCommands files(f.fields, f.ui, f.host, f.session.Files(), "");
  THistoryEntry entry = KeptEntry();
  // The page comes from SetToWrite, whose serial is not the connected charger's, so writing has to
  // ask.
  entry.page = SetToWrite().page;

  // With the callback answering false, the call returns false once the entry is opened, before any
  // question.
  EXPECT_FALSE(WriteHistoryEntry(files, f.commands, entry, [] { return false; }));
  EXPECT_EQ(f.image.page, entry.page);  // opened, not written
  EXPECT_TRUE(f.ui.questions.empty());

  f.ui.yesNo = {true};
  ASSERT_TRUE(WriteHistoryEntry(files, f.commands, entry, [] { return true; }));
  // The entry is of charger 30583, the charger connected is 4660: the question names both.
  EXPECT_EQ(f.ui.questions.back(),
            (TMessage{"Write parameters to charger",
                      "The charger connected now, serial 4660, is not the one shown, serial "
                      "30583. Write the parameters to charger 4660?"}));
  // The one question asked defaults to no.
  EXPECT_EQ(f.ui.questionsDefaultNo.size(), 1u);
  // The charger's first 72 bytes must equal the set on screen after the write.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(f.ChargerPage()[i], f.image.page[i]) << i;
}

}  // namespace
