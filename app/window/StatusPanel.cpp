/*
 * A status bar label that asks for at least its given width, may shrink to 40 pixels, and paints
 * its own text elided to the room it got.
 */
#include "app/window/StatusPanel.h"

#include <QPainter>
#include <algorithm>

namespace {
// What a panel keeps on the narrowest window: a few characters and the "…".
constexpr int kLeastWidth = 40;
}  // namespace

TStatusPanel::TStatusPanel(int width, Qt::TextElideMode elide, QWidget* parent)
    : QLabel(parent), width_(width), elide_(elide) {}

QSize TStatusPanel::sizeHint() const {
  const QSize text = QLabel::sizeHint();
  return {std::max(width_, text.width()), text.height()};
}

QSize TStatusPanel::minimumSizeHint() const {
  // Never above `width_`, so a panel narrower than 40 asks for no more than its own width.
  return {std::min(width_, kLeastWidth), QLabel::minimumSizeHint().height()};
}

void TStatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString shown = fontMetrics().elidedText(text(), elide_, room.width());
  // The tooltip is empty whenever the whole text fits, and is set only on a change, so painting
  // does not churn it.
  const QString tip = shown == text() ? QString() : text();
  if (toolTip() != tip) setToolTip(tip);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(room, static_cast<int>(alignment()), shown);
}
