/*
 * A combo box wrapped in a frame. Its event filter takes the combo's key presses: arrows, Enter,
 * Escape and Tab become signals for the grid that owns the cell. Picking an entry from the opened
 * list emits Chosen through the combo's activated signal.
 */
#include "editor/widgets/SwitchList.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "editor/fields/PhaseTexts.h"

TSwitchList::TSwitchList(QWidget* parent) : QFrame(parent), box_(new QComboBox(this)) {
  setObjectName("switchPanel");
  box_->setObjectName("switchList");
  for (const char* text : kSwitchListTexts) box_->addItem(QString::fromUtf8(text));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);
  box_->installEventFilter(this);
  connect(box_, &QComboBox::activated, this, &TSwitchList::Chosen);
}

void TSwitchList::ShowText(const QString& text) {
  // findText gives -1 when no entry matches, and index -1 leaves the combo with no entry shown.
  box_->setCurrentIndex(box_->findText(text, Qt::MatchExactly));
}

bool TSwitchList::eventFilter(QObject* object, QEvent* event) {
  if (object != box_ || event->type() != QEvent::KeyPress)
    return QFrame::eventFilter(object, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  const bool opensList = key.modifiers() & Qt::AltModifier;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // With Alt held, the arrow goes on to the combo, which opens its list on Alt+Down.
      if (opensList) return false;
      emit ArrowPressed(key.key());
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The index is -1 after ShowText found no entry, so Enter then hands the cell back.
      if (box_->currentIndex() >= 0)
        emit Chosen(box_->currentIndex());
      else
        emit Cancelled();
      return true;
    case Qt::Key_Escape: emit Cancelled(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Only Tab without Shift counts as forward; Backtab and Shift+Tab give false.
      emit TabPressed(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
      return true;
    default:
      // Typing would pick entries by their first letters.
      return !key.text().isEmpty();
  }
}
