#pragma once

#include <QKeySequence>
#include <QList>

class QKeyEvent;

// The keys of Undo and Redo: the platform's, with Ctrl+Z and Ctrl+Shift+Z
// wherever the platform has other ones.
QList<QKeySequence> UndoKeys();
QList<QKeySequence> RedoKeys();

// Whether `key` is one of the keys of Undo or Redo.
bool IsUndoOrRedoKey(const QKeyEvent& key);
