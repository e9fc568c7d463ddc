/*
 * Builds the tool bar icons: each comes from the desktop theme by its standard name, falling back
 * to a style icon or to one of two 32-pixel pictures painted here (a printer and the letters of a
 * font). Whatever the source, WithFadedDisabled renders it at four sizes and pairs each with a
 * version at 30% opacity as the disabled mode, so a greyed-out tool reads clearly whatever the
 * theme draws for it.
 */
#include "app/window/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

constexpr int kSize = 32;

// A printer: the paper in it, its body and the paper coming out.
QPixmap DrawnPrinter() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 3, 14, 10));
  p.setBrush(QColor(110, 120, 135));
  p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
  p.setBrush(Qt::white);
  // Painted after the body so that the paper coming out lies over the body's lower edge.
  p.drawRect(QRectF(9, 19, 14, 10));
  p.drawLine(QPointF(12, 23), QPointF(20, 23));
  p.drawLine(QPointF(12, 26), QPointF(18, 26));
  return pixmap;
}

// The letters of a font: a large "A" beside a small "a".
QPixmap DrawnFonts() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(30, 30, 30));
  QFont font("Serif");
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 2, 22, 28), Qt::AlignCenter, "A");
  font.setPixelSize(16);
  p.setFont(font);
  p.drawText(QRect(18, 12, 14, 18), Qt::AlignCenter, "a");
  return pixmap;
}

// The disabled look: faint enough to tell apart from the enabled one at a glance.
QPixmap Faded(const QPixmap& pixmap) {
  QPixmap faded(pixmap.size());
  faded.fill(Qt::transparent);
  QPainter p(&faded);
  p.setOpacity(0.3);
  p.drawPixmap(0, 0, pixmap);
  return faded;
}

QIcon WithFadedDisabled(const QIcon& icon) {
  QIcon result;
  for (const int size : {16, 22, 24, 32}) {
    const QPixmap pixmap = icon.pixmap(size, size);
    // Sizes the icon cannot render are skipped; if none renders, the result is an empty icon.
    if (pixmap.isNull()) continue;
    result.addPixmap(pixmap, QIcon::Normal);
    result.addPixmap(Faded(pixmap), QIcon::Disabled);
  }
  return result;
}

}  // namespace

QIcon ToolIcon(TToolIcon which, const QStyle& style) {
  const auto themed = [&](const char* name, const QIcon& fallback) {
    return WithFadedDisabled(QIcon::fromTheme(name, fallback));
  };
  switch (which) {
    case TToolIcon::newFile: return themed("document-new", style.standardIcon(QStyle::SP_FileIcon));
    case TToolIcon::open:
      return themed("document-open", style.standardIcon(QStyle::SP_DialogOpenButton));
    case TToolIcon::save:
      return themed("document-save", style.standardIcon(QStyle::SP_DialogSaveButton));
    case TToolIcon::print: return themed("document-print", QIcon(DrawnPrinter()));
    case TToolIcon::write: return themed("go-up", style.standardIcon(QStyle::SP_ArrowUp));
    case TToolIcon::read: return themed("go-down", style.standardIcon(QStyle::SP_ArrowDown));
    case TToolIcon::fonts: return themed("preferences-desktop-font", QIcon(DrawnFonts()));
  }
  // Reached only for a value outside the enum, which gives an empty icon.
  return {};
}
