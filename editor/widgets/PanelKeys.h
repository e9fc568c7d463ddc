#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <functional>

// The keys of a cell's panel: Enter takes what it shows, Escape leaves the cell
// as it was. True when `event` was such a key, handled.
inline bool TakePanelKey(const QEvent& event, const std::function<void()>& accept,
                         const std::function<void()>& cancel) {
  if (event.type() != QEvent::KeyPress) return false;
  switch (static_cast<const QKeyEvent&>(event).key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return true;
    case Qt::Key_Escape: cancel(); return true;
    default: return false;
  }
}
