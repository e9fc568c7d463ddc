/*
 * Builds the Undo and Redo key lists from the platform's standard bindings with the program's own
 * key put first, and tests a key press against both lists.
 */
#include "editor/widgets/UndoKeys.h"

#include <QKeyEvent>

namespace {

QList<QKeySequence> WithKey(QKeySequence::StandardKey standard, const char* own) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
  // The first key is the one the menu shows.
  keys.removeAll(QKeySequence(own));
  keys.prepend(QKeySequence(own));
  return keys;
}

}  // namespace

QList<QKeySequence> UndoKeys() {
  return WithKey(QKeySequence::Undo, "Ctrl+Z");
}

QList<QKeySequence> RedoKeys() {
  return WithKey(QKeySequence::Redo, "Ctrl+Shift+Z");
}

bool IsUndoOrRedoKey(const QKeyEvent& key) {
  const QKeySequence typed(key.keyCombination());
  return UndoKeys().contains(typed) || RedoKeys().contains(typed);
}
