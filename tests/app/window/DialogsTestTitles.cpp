/*
 * Opens each dialog the user interface can show and checks that it is at least TitleRoom wide for
 * its title. This is done once at the application's own font size and once at 20 points. TFontSize
 * changes the application font for one pass and restores it afterwards. OpenWidth arranges, before
 * the dialog opens, for WhenOpen to read the width and close the dialog, so the blocking open call
 * returns. The progress window is not modal, so its width is read straight after each showing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/window/AboutBox.h"
#include "app/window/ChangesDialog.h"
#include "app/window/DialogsTestModal.h"
#include "app/window/ProgressWindow.h"
#include "app/window/QtUserInterface.h"

// Every dialog is wide enough for the window manager to show its whole title,
// with the desktop's usual font and with a large one.
namespace {

// The application's font at `points` for the life of the object.
class TFontSize {
 public:
  // Only the point size changes; the family and the other settings of the saved font are kept.
  explicit TFontSize(double points) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  // Restores the saved font, so later passes and tests see the default again.
  ~TFontSize() { QApplication::setFont(saved_); }
  // Copying is deleted so that only one object restores the font.
  TFontSize(const TFontSize&) = delete;
  TFontSize& operator=(const TFontSize&) = delete;

 private:
  QFont saved_;
};

// Opens `dialog` modally through `open` and gives the width it had.
template <class Dialog>
int OpenWidth(const std::function<void()>& open) {
  int width = 0;
  // This must be set up before open(), because its zero-time timer fires only once the dialog's
  // exec() runs its event loop.
  WhenOpen<Dialog>([&](Dialog& dialog) {
    width = dialog.width();
    dialog.done(QDialog::Rejected);
  });
  open();
  return width;
}

TEST(DialogTitles, NoTitleIsCut) {
  for (const double points : {QApplication::font().pointSizeF(), 20.0}) {
    SCOPED_TRACE(points);
    // Lives for one pass of the loop; its destructor restores the font before the next size.
    const TFontSize size(points);
    QWidget owner;
    TQtUserInterface ui(&owner);

    for (const char* title :
         {"Parameter changed!", "Clear charger status and errors", "Clear ALL counters",
          "Read parameters from the charger", "Write parameters to charger", "BATLINK PC Software"})
      EXPECT_GE(OpenWidth<QMessageBox>([&] {
                  ui.ShowMessage({title, "OK"});
                }),
                TitleRoom(title))
          << title;

    for (const char* title : {"Write parameters to charger", "Compare with the charger",
                              "Compare with file", "Compare with the set on screen"}) {
      // A review with one change is enough to open both the changes dialog and the confirmation.
      const TChangeReview review{title,
                                 "Writing changes these parameters on the charger:",
                                 {{"restartDays", "Aut. restart charging [days]", "30", "4"}},
                                 "On the charger",
                                 "To be written"};
      EXPECT_GE(OpenWidth<QDialog>([&] { ui.ShowChanges(review); }), TitleRoom(title)) << title;
      EXPECT_GE(OpenWidth<QDialog>([&] { ui.ConfirmChanges(TQuestion::writeChanges, review); }),
                TitleRoom(title))
          << title;
    }

    TAboutBox about(BATLINK_ABOUT_PICTURE, &owner);
    TConfiguration configuration;
    configuration.userNumber = "1234";
    EXPECT_GE(OpenWidth<TAboutBox>([&] { about.Run(configuration); }), TitleRoom("About"));

    TProgressWindow progress(&owner);
    for (const char* caption :
         {"Reading parameters and data from the charger", "Writing parameters to the charger",
          "Clear errors and status", "Clear ALL counters"}) {
      // A count of 10 is enough, since only the width for the caption is checked; Hide ends each
      // showing before the next caption.
      progress.ShowProgress(10, caption);
      EXPECT_GE(progress.width(), TitleRoom(caption)) << caption;
      progress.Hide();
    }
  }
}

}  // namespace
