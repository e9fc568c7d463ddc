/*
 * Turns field changes into the plain text a review shows: one "from -> to" line per change, named
 * by label or by edit name, and one comma-separated summary line of other differing parts.
 */
#include "base/FieldChange.h"

std::string ChangeLines(const std::vector<TFieldChange>& changes, TChangeNaming naming) {
  std::string lines;
  for (const TFieldChange& change : changes)
    lines += (naming == TChangeNaming::label ? change.label : change.name) + ": " + change.from +
             " -> " + change.to + "\n";
  return lines;
}

std::string AlsoDifferentLine(const std::vector<std::string>& parts) {
  if (parts.empty()) return {};
  std::string line = "Also different: ";
  for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : ", ") + parts[i];
  return line + ".";
}
