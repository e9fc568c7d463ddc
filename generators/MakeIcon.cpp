// Makes the program's icon from the About box's picture: the picture centred
// on a square with a clear margin, scaled to SIZE pixels, as a PNG.
//   make-icon ABOUT.jpg OUT.png SIZE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int size = argc == 4 ? std::atoi(argv[3]) : 0;
  if (size < 16 || size > 512) {
    std::fprintf(stderr, "usage: make-icon ABOUT.jpg OUT.png SIZE (16 to 512)\n");
    return 2;
  }
  const QImage picture(argv[1]);
  if (picture.isNull()) {
    std::fprintf(stderr, "make-icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const int side = std::max(picture.width(), picture.height());
  QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  {
    QPainter painter(&square);
    painter.drawImage((side - picture.width()) / 2, (side - picture.height()) / 2, picture);
  }
  const QImage icon = square.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return icon.save(argv[2], "PNG") ? 0 : 1;
}
