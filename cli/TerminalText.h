#pragma once

#include <string>
#include <string_view>

// A text from a file as a terminal may show it: control characters and the
// backslash written as escapes ("\n", "\t", "\x1b", "\\"), so that nothing in
// the file can move the cursor, change colours or hide what follows.
std::string VisibleText(std::string_view text);
