/*
 * Tests the message boxes and file dialogs of TQtUserInterface. Actions are scheduled with
 * WhenOpen before each blocking call, and both the widget seen and the value returned are checked.
 * MessageBoxTest gives each test an owner widget and an interface on it. FileDialogTest adds a
 * temporary folder, reported as seen working in its constructor, which then decides where dialogs
 * start. NameFilters turns pipe-separated pairs of description and pattern into Qt filter strings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/window/DialogsTestModal.h"
#include "app/window/QtUserInterface.h"
#include "support/TempDir.h"

namespace {

using Button = QMessageBox::StandardButton;

class MessageBoxTest : public ::testing::Test {
 protected:
  QWidget owner;
  TQtUserInterface ui{&owner};
};

// How the person closes a box: a button, or the Escape key.
struct TClose {
  std::optional<Button> button;  // none: Escape
  TAnswer answer;
};

// A set button is clicked; otherwise Escape is pressed on the box.
void Close(QMessageBox& box, const TClose& close) {
  if (close.button)
    QTest::mouseClick(box.button(*close.button), Qt::LeftButton);
  else
    QTest::keyClick(&box, Qt::Key_Escape);
}

TEST_F(MessageBoxTest, YesNoHasExactlyYesAndNoWithYesTheDefault) {
  // Escape on a yes/no box counts as No.
  for (const TClose close : {TClose{Button::Yes, TAnswer::yes}, TClose{Button::No, TAnswer::no},
                             TClose{std::nullopt, TAnswer::no}}) {
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.objectName(), "MessageBox");
      EXPECT_EQ(box.windowTitle(), "Open");
      EXPECT_EQ(box.text(), "Load new parameters?");
      EXPECT_EQ(box.standardButtons(), Button::Yes | Button::No);
      // Yes is the default, so Enter would answer yes.
      EXPECT_EQ(box.defaultButton(), box.button(Button::Yes));
      Close(box, close);
    });
    EXPECT_EQ(ui.AskYesNo(TQuestion::loadOverChanges, "Open", "Load new parameters?"),
              close.answer == TAnswer::yes);
  }
}

TEST_F(MessageBoxTest, ABoxIsWideEnoughForItsWholeTitle) {
  for (const char* title : {"Parameter changed!", "Clear Ah Counters", "BATLINK PC Software"}) {
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      // Each title needs at least TitleRoom's width, so the box must be that wide.
      EXPECT_GE(box.width(), TitleRoom(title)) << title;
      box.accept();
    });
    ui.ShowMessage({title, "OK?"});
  }
}

TEST_F(MessageBoxTest, YesNoCancelHasThreeButtonsAndEscapeCancels) {
  for (const TClose close :
       {TClose{Button::Yes, TAnswer::yes}, TClose{Button::No, TAnswer::no},
        TClose{Button::Cancel, TAnswer::cancel}, TClose{std::nullopt, TAnswer::cancel}}) {
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), "Parameter changed!");
      EXPECT_EQ(box.text(), "Do you want to save changes?");
      EXPECT_EQ(box.standardButtons(), Button::Yes | Button::No | Button::Cancel);
      EXPECT_EQ(box.defaultButton(), box.button(Button::Yes));
      Close(box, close);
    });
    EXPECT_EQ(ui.AskYesNoCancel(TQuestion::saveChanges, "Parameter changed!",
                                "Do you want to save changes?"),
              close.answer);
  }
}

// The application's name never stands in for an empty title, and a text that
// looks like markup is shown as it is.
TEST_F(MessageBoxTest, AMessageHasOnlyOkAndItsOwnTitleAndText) {
  QCoreApplication::setApplicationName("BATLINK PC Software");
  const std::string text =
      "File not found: /opt/<batlink>/BATLINK.CFG  =>  Read the installation "
      "instructions!";
  // The empty title must stay empty even though the application name was just set at the line
  // above.
  for (const std::string title : {"", "BATLINK PC Software"}) {
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.objectName(), "MessageBox");
      EXPECT_EQ(box.windowTitle().toStdString(), title);
      EXPECT_EQ(box.text().toStdString(), text);
      // Plain text keeps "<batlink>" from being taken as markup.
      EXPECT_EQ(box.textFormat(), Qt::PlainText);
      EXPECT_EQ(box.standardButtons(), Button::Ok);
      QTest::mouseClick(box.button(Button::Ok), Qt::LeftButton);
    });
    ui.ShowMessage({title, text});
  }
}

TEST(NameFiltersTest, PairsOfDescriptionAndPatternBecomeQtFilters) {
  // From the cases: a description followed by its pattern becomes "description (pattern)". "; "
  // between patterns becomes a space. A trailing description without a pattern is dropped. An
  // empty pattern or empty input gives no filters.
  const struct {
    std::string filter;
    QStringList expected;
  } cases[] = {
      {"(*.T61)|*.T61", {"(*.T61) (*.T61)"}},
      {"(*.T61)|*.t61|(*.T62)|*.t62|(*.T6?)|*.t6?",
       {"(*.T61) (*.t61)", "(*.T62) (*.t62)", "(*.T6?) (*.t6?)"}},
      {"Texts|*.txt; *.lst", {"Texts (*.txt *.lst)"}},
      {"(*.TXT)|*.TXT|(*.T61)", {"(*.TXT) (*.TXT)"}},
      {"Nothing|", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFilters(c.filter), c.expected) << c.filter;
}

// The dialog's OK, as its buttons and the Enter key reach it.
void Accept(QDialog& dialog) {
  // accept() is called directly, standing for OK or Enter.
  dialog.accept();
}

class FileDialogTest : public MessageBoxTest {
 protected:
  // The temporary folder is marked as a place a dialog was used, so dialogs can start there.
  FileDialogTest() { ui.FolderSeenWorking(folder.Path().string()); }
  QString Folder() const { return QFile::decodeName(folder.Path().c_str()); }
  TTempDir folder;
};

TEST_F(FileDialogTest, OpenShowsTheFiltersInTheFolderAndReturnsTheChosenFile) {
  std::ofstream(folder.File("Battery.T61")) << "x";
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "FileDialog");
    EXPECT_EQ(dialog.windowTitle(), "Open");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.nameFilters(), NameFilters("(*.T61)|*.t61|(*.T62)|*.t62"));
    EXPECT_EQ(dialog.defaultSuffix(), "t61");
    EXPECT_EQ(dialog.directory().absolutePath(), Folder());
    dialog.selectFile(Folder() + "/Battery.T61");
    Accept(dialog);
  });
  const auto chosen = ui.ChooseFileToOpen(
      {"Open", "(*.T61)|*.t61|(*.T62)|*.t62", "t61", "Untitled.T61", folder.Path().string()});
  // The chosen path comes back as the folder's own file name.
  EXPECT_EQ(chosen, folder.File("Battery.T61"));
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
  WhenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(ui.ChooseFileToOpen({"Open", "(*.T61)|*.t61", "t61", "", folder.Path().string()}),
            std::nullopt);
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionWithoutItsDot) {
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Save Data");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // The extension ".T61" is passed with its dot, and the dialog gets it without one.
    EXPECT_EQ(dialog.defaultSuffix(), "T61");
    // The default name "Battery" is offered with the extension added.
    EXPECT_EQ(dialog.selectedFiles(), QStringList{Folder() + "/Battery.T61"});
    dialog.selectFile("Charger");
    Accept(dialog);
  });
  const auto chosen = ui.ChooseFileToSave(
      {"Save Data", "(*.T61)|*.T61", ".T61", "Battery", folder.Path().string()});
  // Typing "Charger" yields "Charger.T61" in the folder.
  EXPECT_EQ(chosen, folder.File("Charger.T61"));
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAFile) {
  std::ofstream(folder.File("Battery.T61")) << "x";
  for (const bool replace : {false, true}) {
    bool asked = false;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      // The replace question opens while the file dialog is still up, so it is answered from
      // inside the dialog's action.
      WhenOpen<QMessageBox>([&](QMessageBox& question) {
        asked = true;
        question.button(replace ? Button::Yes : Button::No)->click();
      });
      dialog.selectFile("Battery.T61");
      Accept(dialog);
      // Answering No leaves the dialog open, so it is rejected, and the call returns nothing.
      if (dialog.isVisible()) dialog.reject();
    });
    const auto chosen =
        ui.ChooseFileToSave({"Save Data", "(*.T61)|*.T61", "T61", "", folder.Path().string()});
    EXPECT_TRUE(asked);
    EXPECT_EQ(chosen, replace ? std::optional(folder.File("Battery.T61")) : std::nullopt);
  }
}

TEST_F(FileDialogTest, ADialogStartsOnlyWhereADialogWasUsedBefore) {
  TTempDir unseen;
  const struct {
    std::string asked;
    QString starts;
  } cases[] = {
      {folder.Path().string(), Folder()},
      {unseen.Path().string(), Folder()},  // never seen to answer: the latest that did
      {"/proc/self", Folder()},
      {"", Folder()},
  };
  // Every asked folder here, whether unseen, a kernel folder or empty, starts the dialog in the
  // last folder seen working.
  for (const auto& c : cases) {
    QString started;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      started = dialog.directory().absolutePath();
      dialog.reject();
    });
    ui.ChooseFileToOpen({"Open", "(*.T61)|*.T61", "T61", "", c.asked});
    EXPECT_EQ(started, c.starts) << c.asked;
  }
  // The kernel's folders never become a place to start.
  ui.FolderSeenWorking("/proc/sys");
  QString started;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    started = dialog.directory().absolutePath();
    dialog.reject();
  });
  // Even when asked for directly, the kernel folder gives way to the last folder seen working.
  ui.ChooseFileToOpen({"Open", "", "", "", "/proc/sys"});
  EXPECT_EQ(started, Folder());
}

TEST_F(FileDialogTest, AFileToUseIsTakenWithoutAQuestionOfReplacingIt) {
  std::ofstream(folder.File("history.sqlite")) << "x";
  for (const char* name : {"history.sqlite", "new.sqlite"}) {
    // A question would hold the dialog open: it is answered, and counted.
    bool asked = false;
    // If a replace question did appear it would stay modal, so the timer clicks Yes after a second
    // and records that a question was asked.
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = true;
        question->button(Button::Yes)->click();
      }
    });
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      // A file to use is chosen in open mode, which accepts both an existing name and a new one.
      EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
      answer.start(1000);
      dialog.selectFile(name);
      Accept(dialog);
    });
    const auto chosen = ui.ChooseFileToUse(
        {"History file", "(*.sqlite)|*.sqlite", ".sqlite", "", folder.Path().string()});
    // Neither the existing history file nor a new one raises a question.
    EXPECT_FALSE(asked) << name;
    EXPECT_EQ(chosen, folder.File(name));
  }
}

}  // namespace
