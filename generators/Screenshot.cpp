// Saves a picture of the whole screen of the display the program runs on, after
// a delay: how the demo and the closing notes show the window on Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshot DELAY_MS OUT.png\n");
    return 2;
  }
  const QString out = argv[2];
  int status = 1;
  QTimer::singleShot(std::atoi(argv[1]), [&] {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      status = screen->grabWindow(0).save(out, "PNG") ? 0 : 1;
    QGuiApplication::quit();
  });
  QGuiApplication::exec();
  return status;
}
