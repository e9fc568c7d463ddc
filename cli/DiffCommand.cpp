/*
 * Compares two parameter files and prints what differs. It gives the failure status as soon as
 * either file cannot be read. CompareSets gives the field changes, and UnshownDifferences names
 * differences those fields do not show. Output is one JSON object, or change lines plus an "also
 * different" line when there is any.
 */
#include <iostream>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/TerminalSession.h"
#include "editor/fields/SetComparison.h"

int RunDiff(TCliContext& context) {
  auto& args = context.args;
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 2) return UsageError("diff takes two parameter files");
  TTerminalSession terminal(context, {});
  const auto before = terminal.session.Files().ReadSet(args[0]);
  if (!before) return kExitFailed;
  const auto after = terminal.session.Files().ReadSet(args[1]);
  if (!after) return kExitFailed;
  const auto changes = CompareSets(*before, *after, kCliNumberFormat);
  // The third argument tells UnshownDifferences whether any field change was found.
  const auto also = UnshownDifferences(*before, *after, !changes.empty());
  if (json) {
    std::cout << ChangesJson(changes, also) << '\n';
  } else {
    std::cout << ChangeLines(changes, TChangeNaming::name);
    if (!also.empty()) std::cout << AlsoDifferentLine(also) << '\n';
  }
  return kExitOk;
}
