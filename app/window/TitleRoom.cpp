#include "app/window/TitleRoom.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

int TitleRoom(const QString& title) {
  constexpr int kIconAndButtons = 140;
  // Window managers draw titles a little larger and bolder than the text of a
  // window; the platform may name its title font as well.
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  const QFont platform = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  return std::max(QFontMetrics(font).horizontalAdvance(title),
                  QFontMetrics(platform).horizontalAdvance(title)) +
         kIconAndButtons;
}
