#include <iostream>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/TerminalSession.h"
#include "editor/fields/SetComparison.h"

namespace {

std::string ChangesJson(const std::vector<TFieldChange>& changes) {
  std::string json = "{\"changes\": [";
  for (size_t i = 0; i < changes.size(); ++i) {
    const TFieldChange& change = changes[i];
    json += (i == 0 ? "" : ", ") + std::string("{\"name\": ") + JsonString(change.name) +
            ", \"from\": " + JsonString(change.from) + ", \"to\": " + JsonString(change.to) + "}";
  }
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
  std::cout << (json ? ChangesJson(changes) : ChangeLines(changes, TChangeNaming::name));
  return kExitOk;
}
