#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// Gives the focus back to where it was in a window when the window is active
// again after a modal dialog, also when the control that had it went away
// meanwhile (a cell editor closed by the dialog): then its nearest container
// that takes the focus gets it.
class TFocusKeeper : public QObject {
 public:
  explicit TFocusKeeper(QWidget& window);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void Remember(QWidget* now);
  void Restore();

  QWidget& window_;
  // The control that had the focus last, then its containers up to the window.
  std::vector<QPointer<QWidget>> chain_;
};
