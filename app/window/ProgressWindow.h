#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window that shows how far a transfer has come. It is created once,
// hidden, and shown for every transfer; the transfer itself runs on the GUI
// thread, so the window paints itself rather than waiting for the event loop.
class TProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressWindow(QWidget* parent = nullptr);

  // A bar of 2 × count steps at 0, the caption as the title, shown and painted.
  void ShowProgress(int count, const QString& caption);
  // One step further; only the bar repaints, and only when it visibly changes.
  void Step();
  void Hide();
  // A line under the bar, such as blocks repeated on a noisy line.
  void Note(const QString& note);

  // Escape and the window manager's close do nothing: the transfer hides the
  // window when it ends.
  void reject() override {}

 protected:
  // Every showing centres the window on its owner.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CentreOnParent();
  void PaintNow();

  QProgressBar* bar_;
  QLabel* doing_;  // what is being done, as the caption says it
  QLabel* note_;
};
