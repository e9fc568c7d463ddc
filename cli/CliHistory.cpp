#include "cli/CliHistory.h"

#include <clocale>

#include "session/Settings.h"

namespace {

int qtArgc = 1;
char qtProgram[] = "batlink-cli";
char* qtArgv[] = {qtProgram, nullptr};

}  // namespace

TCliQtCore::TCliQtCore() {
  if (QCoreApplication::instance()) return;
  // The application takes the environment's locale; the command line's
  // numbers stay as every other command prints them.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  qt_.emplace(qtArgc, qtArgv);
  std::setlocale(LC_ALL, locale.c_str());
}

std::string HistoryLocation(const TCliContext& context) {
  return context.history.value_or(TSettings::Load().historyFile);
}
