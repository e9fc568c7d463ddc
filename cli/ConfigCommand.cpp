#include <algorithm>
#include <iostream>

#include "app/session/Access.h"
#include "app/session/Configuration.h"
#include "cli/CliContext.h"

namespace {

std::string RightsText(int rights) {
  const std::pair<int, const char*> bits[] = {{kRightSave, "save"},
                                              {kRightRead, "read"},
                                              {kRightClear, "clear"},
                                              {kRightWrite, "clear, write with PIN"},
                                              {kRightEdit, "edit with PIN"}};
  std::string text;
  for (const auto& [bit, name] : bits)
    if (rights & bit) text += (text.empty() ? "" : "; ") + std::string(name);
  return text.empty() ? "none" : text;
}

int Make(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string address = TakeOption(args, "--address", missing);
  const std::string rights = TakeOption(args, "--rights", missing);
  const std::string user = TakeOption(args, "--user", missing);
  std::string pin = TakeOption(args, "--pin", missing);
  const bool pinGiven = !pin.empty() || missing;
  const std::string out = TakeOption(args, "-o", missing);
  TConfigValues values;
  const auto about = std::find(args.begin(), args.end(), "--about");
  if (about == args.end() || args.end() - about != 4 || about != args.begin() + 1 || missing ||
      address.empty() || rights.empty() || user.empty() || out.empty() || !pinGiven)
    return UsageError(
        "config make takes --address N --rights N --user TEXT --pin TEXT --about L1 L2 L3 -o FILE");
  values.aboutLine1 = *(about + 1);
  values.aboutLine2 = *(about + 2);
  values.aboutLine3 = *(about + 3);
  const auto addressNumber = ReadWholeNumber(address);
  const auto rightsNumber = ReadWholeNumber(rights);
  if (!addressNumber || !rightsNumber)
    return UsageError("--address and --rights are whole numbers");
  values.chargerAddress = *addressNumber;
  values.rights = *rightsNumber;
  values.userNumber = user;
  // "-": the PIN is read from standard input, out of sight of process lists.
  if (pin == "-" && !std::getline(std::cin, pin)) pin.clear();
  if (const auto problem = CheckConfigValues(values)) return UsageError(*problem);
  if (const auto failure = WriteConfiguration(out, values, pin)) {
    std::cerr << "batlink-cli: " << *failure << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

int Show(TCliContext& context) {
  if (context.args.size() != 2) return UsageError("config show takes a configuration file");
  const auto read = ReadConfiguration(context.args[1]);
  if (const auto* message = std::get_if<TMessage>(&read)) {
    context.ui.ShowMessage(*message);
    return kExitFailed;
  }
  const auto& config = std::get<TConfiguration>(read);
  std::cout << "Charger address: " << config.chargerAddress << '\n'
            << "Rights: " << config.rights << " (" << RightsText(config.rights) << ")\n"
            << "User number: " << config.userNumber << '\n'
            << "PIN: " << (config.userPinHash.empty() ? "none" : "set (stored as a hash)") << '\n'
            << "About line 1: " << config.aboutLine1 << '\n'
            << "About line 2: " << config.aboutLine2 << '\n'
            << "About line 3: " << config.aboutLine3 << '\n';
  return kExitOk;
}

}  // namespace

int RunConfig(TCliContext& context) {
  if (context.args.empty()) return UsageError("config takes make or show");
  const std::string what = context.args[0];
  if (what == "make") return Make(context);
  if (what == "show") return Show(context);
  return UsageError("config takes make or show");
}
