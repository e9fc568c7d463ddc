#pragma once

#include <QKeySequence>
#include <QList>

class QKeyEvent;

// The keys of Undo and Redo: Ctrl+Z and Ctrl+Shift+Z first, then whatever
// else the platform binds to them.
QList<QKeySequence> UndoKeys();
QList<QKeySequence> RedoKeys();

// Whether `key` is one of the keys of Undo or Redo.
bool IsUndoOrRedoKey(const QKeyEvent& key);
