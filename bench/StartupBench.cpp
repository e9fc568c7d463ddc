// Time from the start of the program to its main window on the screen: the
// window is built as the program builds it and shown, and the clock stops when
// the window system has it exposed and painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "app/window/MainWindow.h"

namespace {

// Stops the clock at the window's first paint.
class TFirstPaint : public QObject {
 public:
  explicit TFirstPaint(QElapsedTimer& clock) : clock_(clock) {}
  qint64 elapsedMs = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && elapsedMs < 0) {
      elapsedMs = clock_.elapsed();
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup-bench INSTALL_DIR\n");
    return 2;
  }
  TMainWindow window(TStartOptions{argv[1], "", std::nullopt});
  if (window.MustEnd()) return 1;
  TFirstPaint firstPaint(clock);
  window.installEventFilter(&firstPaint);
  const qint64 built = clock.elapsed();
  window.show();
  QApplication::exec();
  std::printf("window built %lld ms, first shown and painted %lld ms after start\n",
              static_cast<long long>(built), static_cast<long long>(firstPaint.elapsedMs));
  return 0;
}
