#include "cli/CliHistory.h"

#include "session/Settings.h"

// A given but empty --history still overrides the saved setting.
std::string HistoryLocation(const TCliContext& context) {
  return context.history.value_or(TSettings::Load().historyFile);
}
