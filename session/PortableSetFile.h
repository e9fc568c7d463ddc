#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/fields/PortableSet.h"

// A portable set as a JSON text: pretty-printed UTF-8 with the charger type (its
// code and name), the phase count, the fields by name in the page's order, and
// what the page keeps unshown:
//   {"chargerType": {"code": 2, "name": "TC-101 24V 17A"}, "phases": 3,
//    "fields": {"restartDays": "0", ..., "p5.fan": "0"}, "kept": {"p2.minCurrent": "1.20"}}
std::string PortableSetJson(const TPortableSet& set);

// The set of a JSON text, or each reason it is none (malformed, a member
// missing or of the wrong kind, a charger type whose code and name disagree).
struct TPortableSetText {
  std::optional<TPortableSet> set;
  std::vector<std::string> refused;
};
TPortableSetText ReadPortableSetJson(const std::string& text);

// A set to write to a charger, from a parameter file (.T61) or a portable set
// (.json, built on the template at `templatePath`).
struct TSetForWriting {
  std::optional<TParameters> set;
  bool unreadable = false;           // the file (or the template) could not be read
  std::vector<std::string> refused;  // why there is no set: a line each
  std::vector<std::string> notes;    // values not stored as written
};
TSetForWriting LoadSetForWriting(const std::string& path, const std::string& templatePath,
                                 const TNumberFormat& format);

// Whether `path` names a portable set (ends in .json, any case).
bool IsPortableSetPath(const std::string& path);
