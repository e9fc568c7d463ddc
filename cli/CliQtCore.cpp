/*
 * Makes a QCoreApplication from namespace-scope arguments, which outlive it, and puts back the C
 * locale its construction changed.
 */
#include "cli/CliQtCore.h"

#include <clocale>
#include <string>

namespace {

int qtArgc = 1;
char qtProgram[] = "batlink-cli";
char* qtArgv[] = {qtProgram, nullptr};

}  // namespace

TCliQtCore::TCliQtCore() {
  if (QCoreApplication::instance()) return;
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  qt_.emplace(qtArgc, qtArgv);
  std::setlocale(LC_ALL, locale.c_str());
}
