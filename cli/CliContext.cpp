/*
 * Small helpers every command shares: usage errors, taking options and flags out of its arguments,
 * and refusals that print a reason and give the exit status to return.
 */
#include "cli/CliContext.h"

#include <algorithm>
#include <iostream>

#include "base/AtomicFile.h"

int UsageError(const std::string& text) {
  std::cerr << "batlink-cli: " << text << "\n(see batlink-cli --help)\n";
  return kExitUsage;
}

// Only the first match is taken and removed. For {"-o","a.png","x"} and "-o" it returns "a.png"
// leaving {"x"}; for {"x","-o"} it sets missing and leaves {"x"}; "-o=" gives an empty value
// without setting missing.
std::string TakeOption(std::vector<std::string>& args, const std::string& name, bool& missing) {
  const std::string joined = name + "=";
  const auto at = std::find_if(args.begin(), args.end(), [&](const std::string& arg) {
    return arg == name || arg.rfind(joined, 0) == 0;
  });
  if (at == args.end()) return {};
  if (*at != name) {
    std::string value = at->substr(joined.size());
    args.erase(at);
    return value;
  }
  if (at + 1 == args.end()) {
    missing = true;
    args.erase(at);
    return {};
  }
  std::string value = *(at + 1);
  args.erase(at, at + 2);
  return value;
}

// Only the first occurrence is removed; a repeated flag stays in args.
bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  const auto at = std::find(args.begin(), args.end(), name);
  if (at == args.end()) return false;
  args.erase(at);
  return true;
}

std::optional<int> RefuseUnanswerable(const TCliContext& context, const std::string& command) {
  if (context.ui.CanAsk()) return std::nullopt;
  std::cerr << "batlink-cli: " << command
            << " asks before it changes the charger, and there is no terminal to ask on: give "
               "--yes to answer Yes\n";
  return kExitFailed;
}

std::optional<int> RefuseOutput(const std::string& path) {
  const auto refusal = RefusedTarget(path);
  if (!refusal) return std::nullopt;
  std::cerr << "batlink-cli: " << *refusal << '\n';
  return kExitFailed;
}

// Silent when nothing was written or the name stayed the same.
void TellWrittenFile(const std::string& named, const std::string& written) {
  if (!written.empty() && written != named) std::cerr << "batlink-cli: wrote " << written << '\n';
}
