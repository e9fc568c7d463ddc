#pragma once

#include <string>
#include <vector>

// One value that two parameter sets show differently.
struct TFieldChange {
  std::string name;   // as a named edit takes it: "p2.maxVoltage", "p1.led"
  std::string label;  // as the page labels it: "Phase 2 Max. charg. voltage [V]"
  std::string from;   // the texts the page shows, without surrounding blanks
  std::string to;
};

// How a list of changes names its fields: by the page's labels (for a person
// at the window) or by the names that edits take (for scripts).
enum class TChangeNaming { label, name };

// "label: from -> to" (or "name: from -> to"), one line per change.
std::string ChangeLines(const std::vector<TFieldChange>& changes,
                        TChangeNaming naming = TChangeNaming::label);

// Changes put before a person: what goes from one set to another.
struct TChangeReview {
  std::string title;
  std::string text;  // what the changes are, or why there are none to show
  std::vector<TFieldChange> changes;
  std::string fromHeading;  // "On the charger"
  std::string toHeading;    // "To be written"
  // Parts of the page beyond the listed values that differ: "calibration", "counters".
  std::vector<std::string> alsoDifferent{};
  // The command would be refused: `text` says why, and nothing is listed.
  bool refused = false;
};

// "Also different: calibration, counters." or nothing when `parts` is empty.
std::string AlsoDifferentLine(const std::vector<std::string>& parts);
