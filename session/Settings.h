#pragma once

#include <memory>
#include <string>

#include "link/Protocol.h"

class QSettings;

// The store of the per-user settings: the registry key
// HKEY_CURRENT_USER\SOFTWARE\TAV on Windows, the file TAV.conf in the user's
// configuration folder elsewhere.
std::unique_ptr<QSettings> OpenUserSettings();

// The per-user settings that survive between runs.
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
  // Whether the window reads the parameters of a charger once it answers.
  bool autoLoad = false;
  // How often a transfer repeats what a noisy line spoiled (0: one try).
  int transferRetries = kDefaultTransferRetries;
  // Whether a write from the window first shows what it changes on the charger.
  bool reviewBeforeWrite = true;
  // Where the service history is kept: a file or a database address; empty
  // for the default file.
  std::string historyFile;
  // Whether the charging program's chart is shown under the phase table.
  bool showProgramChart = true;

  // Reads the values in order; the first integer that is missing or unreadable
  // ends the reading and every value from there on keeps its default. A missing
  // text reads as empty. The switches are stored as the integers 1 and 0.
  static TSettings Load();
  // The same from `store`, or from `earlier` (may be null) while `store` holds
  // no settings yet.
  static TSettings Load(QSettings& store, QSettings* earlier);
  // Writes every value; `writeFileName` false leaves FILE_NAME as it was.
  void Save(bool writeFileName) const;
  void Save(QSettings& store, bool writeFileName) const;
};
