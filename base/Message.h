#pragma once

#include <string>

// A message for the person, with the title of its box. Code below the window
// returns these; only the window or the terminal shows them.
struct TMessage {
  std::string title;
  std::string text;

  bool operator==(const TMessage&) const = default;
};
