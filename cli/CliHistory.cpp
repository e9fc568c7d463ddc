#include "cli/CliHistory.h"

#include <clocale>
#include <string>

#include "session/Settings.h"

namespace {

int qtArgc = 1;
char qtProgram[] = "batlink-cli";
char* qtArgv[] = {qtProgram, nullptr};

}  // namespace

TCliHistory::TCliHistory(TCliContext& context) {
  if (!QCoreApplication::instance()) {
    // The application takes the environment's locale; the command line's
    // numbers stay as every other command prints them.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    qt_.emplace(qtArgc, qtArgv);
    std::setlocale(LC_ALL, locale.c_str());
  }
  const std::string location = context.history.value_or(TSettings::Load().historyFile);
  auto connection = HistoryConnectionFor(location);
  if (const auto* refused = std::get_if<TMessage>(&connection)) {
    context.ui.ShowMessage(*refused);
    return;
  }
  store_ = std::make_unique<THistoryStore>(
      std::get<THistoryConnection>(std::move(connection)),
      [&ui = context.ui](const TMessage& message) { ui.ShowMessage(message); });
}
