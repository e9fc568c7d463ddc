#include "cli/PinInput.h"

#include <iostream>

#include "cli/Console.h"

namespace {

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
  if (!IsTerminal(TStream::input)) {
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
