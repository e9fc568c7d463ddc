#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window that shows how far a transfer has come and lets the person
// stop it. It is created once, hidden, and shown for every transfer; the
// transfer itself runs on the GUI thread, so the window paints itself rather
// than waiting for the event loop, and takes the person's Cancel only when the
// transfer asks for it between two blocks.
class TProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressWindow(QWidget* parent = nullptr);

  // A bar of 2 × count steps at 0, the caption as the title, shown and painted.
  // Shown anew after Hide, Cancel is offered again.
  void ShowProgress(int count, const QString& caption);
  // What is being done, in plain words, until the window is hidden.
  void Say(const QString& doing);
  // One step further; only the bar and its count repaint, and only when the
  // bar visibly changes.
  void Step();
  void Hide();
  // A line under the bar, such as blocks repeated on a noisy line.
  void Note(const QString& note);
  // Whether the person asked to stop since the window was shown: what they did
  // in this window is taken first. Input meant for other windows meanwhile is
  // dropped, except Escape, which is Cancel wherever it is pressed.
  bool CancelRequested();

  // Escape is Cancel; the transfer hides the window when it ends.
  void reject() override;

 protected:
  // Every showing centres the window on its owner.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CentreOnParent();
  void PaintNow();
  void RequestCancel();
  void ShowCount();
  bool Mine(const QObject* object) const;

  QProgressBar* bar_;
  QLabel* doing_;  // what is being done, or the caption
  QLabel* count_;  // "312 of 512 bytes"
  QPushButton* cancel_;
  QLabel* note_;
  QString said_;  // what is being done, as the command said it
  bool cancelRequested_ = false;
};
