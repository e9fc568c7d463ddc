#pragma once

#include <QLabel>

// A panel of the status bar: at least `width` wide and as wide as its text
// where the window has the room; on a narrow window it gives way, shows what
// fits with "…" where the text is cut and the whole text as its tooltip.
class TStatusPanel : public QLabel {
 public:
  TStatusPanel(int width, Qt::TextElideMode elide, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int width_;
  Qt::TextElideMode elide_;
};
