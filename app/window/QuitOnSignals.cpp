#include "app/window/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

// SIGINT and SIGTERM with a self-pipe are POSIX; elsewhere (Windows) a window
// has no such signals and ends through its own close, so nothing is set up.
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace {

#ifdef Q_OS_UNIX
int signalPipe[2] = {-1, -1};

void OnSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}
#endif

}  // namespace

TQuitOnSignals::TQuitOnSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TQuitOnSignals::SignalArrived);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal it was started from closed
#endif
}

TQuitOnSignals::~TQuitOnSignals() {
#ifdef Q_OS_UNIX
  if (!notifier_) return;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  delete notifier_;
  close(signalPipe[0]);
  close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
#endif
}

void TQuitOnSignals::SignalArrived() {
#ifdef Q_OS_UNIX
  unsigned char number = 0;
  if (read(signalPipe[0], &number, 1) != 1) return;
  QCoreApplication::exit(128 + number);
#endif
}
