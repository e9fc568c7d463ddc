/*
 * Turns stop signals into bytes on a pipe. Install makes both pipe ends non-blocking and
 * close-on-exec, keeps the read end in the object and the write end in stopWriteFd for the
 * handler, routes SIGINT, SIGTERM and SIGHUP to OnStopSignal and ignores SIGPIPE.
 */
#include "sim/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

int stopWriteFd = -1;

void OnStopSignal(int) {
  // errno is restored because the handler can run between a failing call and the code that reads
  // that call's errno.
  const int saved = errno;
  const char mark = 's';
  [[maybe_unused]] const ssize_t written = write(stopWriteFd, &mark, 1);
  errno = saved;
}

bool SetFlags(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

bool TStopSignals::Install(std::string& error) {
  int fds[2];
  if (pipe(fds) != 0 || !SetFlags(fds[0]) || !SetFlags(fds[1])) {
    error = std::string("cannot set up the signal pipe: ") + std::strerror(errno);
    return false;
  }
  readFd_ = fds[0];
  stopWriteFd = fds[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0 ||
      sigaction(SIGHUP, &action, nullptr) != 0 || sigaction(SIGPIPE, &ignore, nullptr) != 0) {
    error = std::string("cannot install the signal handlers: ") + std::strerror(errno);
    return false;
  }
  return true;
}
