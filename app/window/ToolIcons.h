#pragma once

#include <QIcon>

class QStyle;

// The tool bar's icons: the desktop theme's where it has one, otherwise one
// of the style's or one drawn here; each greys out visibly when disabled.
enum class TToolIcon { newFile, open, save, print, write, read, fonts };
QIcon ToolIcon(TToolIcon which, const QStyle& style);
