#include "app/window/FocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TFocusKeeper::TFocusKeeper(QWidget& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { Remember(now); });
}

void TFocusKeeper::Remember(QWidget* now) {
  if (!now || now == &window_ || !window_.isAncestorOf(now) || now->window() != &window_) return;
  chain_.clear();
  for (QWidget* widget = now; widget && widget != &window_; widget = widget->parentWidget())
    chain_.emplace_back(widget);
}

void TFocusKeeper::Restore() {
  const QWidget* current = window_.focusWidget();
  if (current && current->isVisible()) return;  // the toolkit gives it back itself
  for (const QPointer<QWidget>& widget : chain_)
    if (widget && widget->isVisible() && widget->isEnabled() &&
        widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
}

bool TFocusKeeper::eventFilter(QObject* object, QEvent* event) {
  // The toolkit hands the focus on right after this event; a window without a
  // focus control would lose it to the first control of its tab chain.
  if (object == &window_ && event->type() == QEvent::WindowActivate) Restore();
  return QObject::eventFilter(object, event);
}
