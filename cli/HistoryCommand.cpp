#include <iostream>
#include <sstream>

#include "base/AtomicFile.h"
#include "cli/CliContext.h"
#include "cli/CliHistory.h"
#include "cli/CliQtCore.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "files/ParameterFile.h"
#include "history/HistorySet.h"
#include "history/HistoryStore.h"

namespace {

std::string Json(const std::vector<THistoryEntry>& entries) {
  std::ostringstream out;
  out << "{\"entries\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const THistoryEntry& e = entries[i];
    out << (i ? ",\n  " : "\n  ") << "{\"id\": " << e.id << ", \"time\": " << JsonString(e.time)
        << ", \"serial\": " << JsonString(HistorySerialText(e))
        << ", \"chargerType\": " << JsonString(HistoryTypeName(e))
        << ", \"firmware\": " << JsonString(HistoryFirmwareText(e))
        << ", \"action\": " << JsonString(std::string(HistoryActionName(e.action)))
        << ", \"user\": " << JsonString(e.userNumber) << "}";
  }
  out << (entries.empty() ? "]}\n" : "\n]}\n");
  return out.str();
}

std::string Line(const THistoryEntry& e) {
  return std::to_string(e.id) + "  " + HistoryLocalTime(e) + "  serial " + HistorySerialText(e) +
         "  " + HistoryTypeName(e) + "  firmware " + HistoryFirmwareText(e) + "  " +
         std::string(HistoryActionName(e.action)) + "  user " + e.userNumber + "\n";
}

int List(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string serialText = TakeOption(args, "--serial", missing);
  const bool json = TakeFlag(args, "--json");
  std::optional<unsigned> serial;
  if (!serialText.empty()) {
    const auto number = ReadWholeNumber(serialText);
    if (!number || *number < 0 || *number > 0xFFFF)
      return UsageError("--serial takes a serial number 0 to 65535");
    serial = static_cast<unsigned>(*number);
  }
  if (missing || !args.empty()) return UsageError("history takes [--serial N] [--json]");
  const TCliQtCore qt;
  THistoryStore history(HistoryFile(""));
  history.SetLocation(HistoryLocation(context));  // a refusal is told when it is used
  std::vector<THistoryEntry> entries;
  if (const auto failure = history.List(entries, serial)) {
    context.ui.ShowMessage(*failure);
    return kExitFailed;
  }
  if (json) {
    std::cout << Json(entries);
  } else {
    for (const THistoryEntry& entry : entries) std::cout << Line(entry);
  }
  return kExitOk;
}

int Export(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  args.erase(args.begin());  // "export"
  const int id = args.size() == 1 ? ReadWholeNumber(args[0]).value_or(0) : 0;
  if (missing || out.empty() || id < 1)
    return UsageError("history export takes an entry's ID and -o FILE");
  if (const auto refused = RefuseOutput(out)) return *refused;
  // A set exported is a set saved: it needs the right to save.
  TInstallation installation(context);
  if (const auto refused = installation.Refuse(TOperation::Save)) return *refused;
  const TCliQtCore qt;
  THistoryStore history(HistoryFile(""));
  history.SetLocation(HistoryLocation(context));  // a refusal is told when it is used
  THistoryEntry entry;
  if (const auto failure = history.Get(id, entry)) {
    context.ui.ShowMessage(*failure);
    return kExitFailed;
  }
  if (const TFileResult result = ExportHistoryEntry(entry, out); result != kFileOk) {
    context.ui.ShowMessage({"Save", result == kFileReadOnly ? ReadOnlyText(out) : "Write error"});
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunHistory(TCliContext& context) {
  if (!context.args.empty() && context.args[0] == "export") return Export(context);
  return List(context);
}
