#include <iostream>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/TerminalSession.h"
#include "editor/fields/SetComparison.h"

namespace {

std::string ChangesJson(const std::vector<TFieldChange>& changes,
                        const std::vector<std::string>& alsoDifferent) {
  std::string json = "{\"changes\": [";
  for (size_t i = 0; i < changes.size(); ++i) {
    const TFieldChange& change = changes[i];
    json += (i == 0 ? "" : ", ") + std::string("{\"name\": ") + JsonString(change.name) +
            ", \"from\": " + JsonString(change.from) + ", \"to\": " + JsonString(change.to) + "}";
  }
  json += "], \"alsoDifferent\": [";
  for (size_t i = 0; i < alsoDifferent.size(); ++i)
    json += (i == 0 ? "" : ", ") + JsonString(alsoDifferent[i]);
  return json + "]}\n";
}

}  // namespace

int RunDiff(TCliContext& context) {
  auto& args = context.args;
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 2) return UsageError("diff takes two parameter files");
  TTerminalSession terminal(context, {});
  const auto before = terminal.session.files.ReadSet(args[0]);
  if (!before) return kExitFailed;
  const auto after = terminal.session.files.ReadSet(args[1]);
  if (!after) return kExitFailed;
  const auto changes = CompareSets(*before, *after, kCliNumberFormat);
  const auto also = UnshownDifferences(*before, *after, !changes.empty());
  if (json) {
    std::cout << ChangesJson(changes, also);
  } else {
    std::cout << ChangeLines(changes, TChangeNaming::name);
    if (!also.empty()) std::cout << AlsoDifferentLine(also) << '\n';
  }
  return kExitOk;
}
