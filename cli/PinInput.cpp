#include "cli/PinInput.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace {

// The terminal's echo off for as long as it lives; the line feed still shows.
class TNoEcho {
 public:
  TNoEcho() : saved_(tcgetattr(STDIN_FILENO, &old_) == 0) {
    if (!saved_) return;
    termios quiet = old_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~TNoEcho() {
    if (saved_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old_);
  }
  TNoEcho(const TNoEcho&) = delete;
  TNoEcho& operator=(const TNoEcho&) = delete;

 private:
  termios old_{};
  bool saved_;
};

std::optional<std::string> ReadLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The echo goes off before the prompt shows, so that nothing typed after it
// is shown (or thrown away with what was typed ahead).
std::optional<std::string> AskHidden(const char* prompt) {
  const TNoEcho quiet;
  std::cerr << prompt << std::flush;
  return ReadLine();
}

}  // namespace

std::optional<std::string> ReadPinFromInput(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    auto pin = ReadLine();
    if (!pin) error = "no PIN on standard input";
    return pin;
  }
  const auto pin = AskHidden("PIN: ");
  const auto again = pin ? AskHidden("PIN again: ") : std::nullopt;
  if (!pin || !again) {
    error = "no PIN typed";
    return std::nullopt;
  }
  if (*pin != *again) {
    error = "the two PINs typed differ";
    return std::nullopt;
  }
  return pin;
}
