#include "base/FieldChange.h"

std::string ChangeLines(const std::vector<TFieldChange>& changes, TChangeNaming naming) {
  std::string lines;
  for (const TFieldChange& change : changes)
    lines += (naming == TChangeNaming::label ? change.label : change.name) + ": " + change.from +
             " -> " + change.to + "\n";
  return lines;
}
