#pragma once

#include <QString>

// The width a window needs for the window manager to show `title` whole
// beside its icon and buttons.
int TitleRoom(const QString& title);
