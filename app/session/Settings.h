#pragma once

#include <string>

#include "link/Protocol.h"

// The per-user settings that survive between runs, kept under the
// organisation "TAV" (on Windows the registry key SOFTWARE\TAV).
struct TSettings {
  int windowLeft = 0;
  int windowTop = 0;
  int windowWidth = 900;
  int windowHeight = 544;
  std::string commPort = "COM1";
  std::string nominalAh = "80";
  std::string fileName = "Untitled.T61";
  std::string fontName = "Courier";
  int fontSize = 12;
  int autoLoad = 0;
  // How often a transfer repeats what a noisy line spoiled (0: one try).
  int transferRetries = kDefaultTransferRetries;

  // Reads the values in order; the first integer that is missing or unreadable
  // ends the reading and every value from there on keeps its default. A missing
  // text reads as empty.
  static TSettings Load();
  // Writes every value; `writeFileName` false leaves FILE_NAME as it was.
  void Save(bool writeFileName) const;
};
