#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "session/Access.h"
#include "session/Configuration.h"

class QLabel;
class QLineEdit;

// "Version " + major.minor of a version such as "1.43" or "1.0.2"; the number
// part is 0 when the version does not start with a number.
QString AboutVersionText(const QString& applicationVersion);

// The About box: who the program belongs to, and the PIN field that raises the
// access level. It is created once and reused, so the PIN field keeps its text
// while the program runs. It holds no access state: the caller applies the PIN.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // The picture is read from `picturePath` (a JPEG); without it the panel stays empty.
  explicit TAboutBox(const std::string& picturePath, QWidget* parent = nullptr);

  // Fills in the user number and the contact lines, shows the box modally and
  // returns the text of the PIN field when it closes (by OK, Enter or Escape).
  std::string Run(const TConfigValues& values);

 protected:
  // Every opening: the fixed texts, centred on the screen, focus to the PIN.
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildPicture(const std::string& picturePath);
  void CentreOnScreen();

  QLabel* version_;
  QLabel* qtVersion_;  // the Qt library the program runs with
  QLabel* productName_;
  QLabel* firmware_;
  QLabel* userNumber_;
  std::array<QLabel*, 3> aboutLines_;
  QLabel* pinLabel_;
  QLineEdit* pin_;
};
