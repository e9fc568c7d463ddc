/*
 * Prints a status report or an Ah counter report of a parameter file to standard output. It reads
 * no charger and makes no access check.
 */
#include <iostream>

#include "cli/CliContext.h"
#include "cli/Installation.h"
#include "cli/TerminalSession.h"
#include "reports/AhReport.h"
#include "reports/CounterReport.h"
#include "reports/NominalCapacity.h"

int RunReport(TCliContext& context) {
  auto& args = context.args;
  bool missingUser = false, missingCapacity = false;
  const std::string user = TakeOption(args, "--user", missingUser);
  const std::string capacity = TakeOption(args, "--capacity", missingCapacity);
  // Both options are taken out before the positional count is checked, so only the report kind and
  // the file remain.
  if (missingUser || missingCapacity) return UsageError("--user and --capacity need a value");
  if (args.size() != 2 || (args[0] != "status" && args[0] != "ah"))
    return UsageError("report takes status or ah and a parameter file");
  const bool status = args[0] == "status";
  // --capacity is validated only for the Ah report, and the status report ignores it.
  if (!status && !capacity.empty() && !ReadNominalCapacity(capacity))
    return UsageError("--capacity takes a number of Ah, 0 or more");

  // Opening a file for a report needs no configuration.
  TTerminalSession terminal(context, {});
  if (!terminal.OpenForReport(args[1], status ? ActivePage::status : ActivePage::ahCounters))
    return kExitFailed;
  const TParameters& image = terminal.session.image;

  if (status) {
    std::string userNumber = user;
    // Without --user, the number comes from the installed configuration, and it stays empty when
    // that configuration cannot be read.
    if (userNumber.empty()) {
      const TInstallation installation(context);
      if (installation.Config()) userNumber = installation.Config()->userNumber;
    }
    std::cout << CounterReportText(image, userNumber, kCliNumberFormat);
  } else {
    // An empty --capacity falls back to 80 Ah.
    std::cout << AhReportText(image, NominalCapacity(capacity.empty() ? "80" : capacity),
                              kCliNumberFormat);
  }
  return kExitOk;
}
