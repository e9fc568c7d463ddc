/*
 * Gives IsTerminal and TNoEcho one version for Windows consoles and one for POSIX terminals.
 * TNoEcho saves the input settings and turns echo off in its constructor, and its destructor puts
 * them back. When standard input is no terminal, saved_ stays null and both do nothing. On POSIX
 * the constructor also installs handlers for ending signals that restore echo first, and the
 * destructor reinstates the earlier handlers.
 */
#include "cli/Console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iterator>
#endif

#ifdef Q_OS_WIN

bool IsTerminal(TStream stream) {
  // Maps the stream to the C runtime descriptors 0, 1 and 2.
  const int fd = stream == TStream::input ? 0 : stream == TStream::output ? 1 : 2;
  return _isatty(fd) != 0;
}

struct TNoEcho::TSaved {
  HANDLE input;
  DWORD mode;
};

TNoEcho::TNoEcho() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails when input is not a console, such as a pipe or file, so saved_ stays
  // empty and the destructor does nothing.
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
  saved_ = std::make_unique<TSaved>(TSaved{input, mode});
  // Only the echo bit is cleared; line input stays as it was, so Enter still ends the line.
  SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

TNoEcho::~TNoEcho() {
  if (!saved_) return;
  SetConsoleMode(saved_->input, saved_->mode);
  // The console shows no line feed for the line typed without echo.
  std::fputs("\n", stderr);
}

#else

bool IsTerminal(TStream stream) {
  const int fd = stream == TStream::input    ? STDIN_FILENO
                 : stream == TStream::output ? STDOUT_FILENO
                                             : STDERR_FILENO;
  return isatty(fd) == 1;
}

namespace {

// A signal that ends the program while the echo is off (Ctrl-C at the prompt)
// gives the terminal its echo back first.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// File-scope copy of the echoing settings, because a signal handler cannot reach the TNoEcho
// object.
termios echoingSettings{};

// Restores echo, resets the signal to its default action and raises it again. The program then
// ends as that signal would have ended it without the handler.
void RestoreEchoAndEnd(int number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &echoingSettings);
  std::signal(number, SIG_DFL);
  std::raise(number);
}

}  // namespace

struct TNoEcho::TSaved {
  termios settings;
  struct sigaction handlers[std::size(kEndingSignals)];
};

TNoEcho::TNoEcho() {
  termios old{};
  // tcgetattr fails when standard input is no terminal, which leaves saved_ null.
  if (tcgetattr(STDIN_FILENO, &old) != 0) return;
  saved_ = std::make_unique<TSaved>(TSaved{old, {}});
  // The global copy is filled before any handler is installed, so a signal arriving now restores
  // the right settings.
  echoingSettings = old;
  struct sigaction action {};
  action.sa_handler = RestoreEchoAndEnd;
  sigemptyset(&action.sa_mask);
  // Each earlier handler is stored at the same index as its signal, so the destructor can
  // reinstate them one for one.
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &action, &saved_->handlers[i]);
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ECHONL keeps the line feed visible while the typed characters stay hidden.
  quiet.c_lflag |= ECHONL;
  // TCSAFLUSH also drops input typed before the prompt, so it cannot be taken as the PIN.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
}

TNoEcho::~TNoEcho() {
  if (!saved_) return;
  // Echo is restored before the old handlers return, so the handler stays in place until the
  // terminal is sane again.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_->settings);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &saved_->handlers[i], nullptr);
}

#endif
