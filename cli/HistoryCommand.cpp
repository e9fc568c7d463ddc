/*
 * Lists, checks, copies and exports the history of charger operations; RunHistory picks the
 * subcommand by the first argument. Each subcommand sets the store's location from HistoryLocation
 * before using it, so the command line and settings decide which history is meant. Entries that
 * are not whole do not stop a listing, check or copy. They are reported afterwards by NotWhole and
 * make the exit status a failure.
 */
#include <algorithm>
#include <iostream>
#include <sstream>

#include "base/AtomicFile.h"
#include "cli/CliContext.h"
#include "cli/CliHistory.h"
#include "cli/CliQtCore.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "cli/TerminalText.h"
#include "files/ParameterFile.h"
#include "history/HistorySet.h"
#include "history/HistoryStore.h"

namespace {

// Writes one object per entry, its texts escaped with JsonString.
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
  // An empty list closes on the same line, as {"entries": []}.
  out << (entries.empty() ? "]}\n" : "\n]}\n");
  return out.str();
}

// The stored texts escaped: a shared history may hold anything another PC put in it.
std::string Line(const THistoryEntry& e) {
  return std::to_string(e.id) + "  " + VisibleText(HistoryLocalTime(e)) + "  serial " +
         HistorySerialText(e) + "  " + HistoryTypeName(e) + "  firmware " + HistoryFirmwareText(e) +
         "  " + std::string(HistoryActionName(e.action)) + "  user " + VisibleText(e.userNumber) +
         "\n";
}

// The option's value, or nothing when it is not given (an empty value is given).
std::optional<std::string> TakeGiven(std::vector<std::string>& args, const std::string& name,
                                     bool& missing) {
  const bool given = std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
    return arg == name || arg.rfind(name + "=", 0) == 0;
  });
  std::string value = TakeOption(args, name, missing);
  if (!given) return std::nullopt;
  return value;
}

// Rows that are not whole entries, named after what was done without them.
int NotWhole(TCliContext& context, const std::vector<long long>& ids, const std::string& done) {
  if (ids.empty()) return kExitOk;
  context.ui.ShowMessage({"History", HistoryNotWholeText(ids) + "; " + done + "."});
  return kExitFailed;
}

// Every option is taken before leftovers are judged, so an unknown word is refused even when the
// options before it were valid.
int List(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const auto serialText = TakeGiven(args, "--serial", missing);
  const auto limitText = TakeGiven(args, "--limit", missing);
  const auto sinceText = TakeGiven(args, "--since", missing);
  const bool json = TakeFlag(args, "--json");
  THistoryQuery query;
  if (serialText) {
    const auto number = ReadWholeNumber(*serialText);
    // Serial numbers are limited to the 16-bit range 0 to 65535.
    if (!number || *number < 0 || *number > 0xFFFF)
      return UsageError("--serial takes a serial number 0 to 65535");
    query.serial = static_cast<unsigned>(*number);
  }
  if (limitText) {
    const auto number = ReadWholeNumber(*limitText);
    if (!number || *number < 1) return UsageError("--limit takes a number of entries, 1 or more");
    query.limit = *number;
  }
  // Created before --since is parsed and kept alive until the listing is printed.
  const TCliQtCore qt;
  if (sinceText) {
    const auto since = HistoryTimeOf(*sinceText);
    if (!since) return UsageError("--since takes a date YYYY-MM-DD or a time YYYY-MM-DDTHH:MM");
    query.since = *since;
  }
  // List receives args with no subcommand word, so any argument left over is refused here.
  if (missing || !args.empty())
    return UsageError("history takes [--serial N] [--limit N] [--since DATE] [--json]");
  THistoryStore history(HistoryFile(""));
  history.SetLocation(HistoryLocation(context));  // a refusal is told when it is used
  THistoryListing listing;
  if (const auto failure = history.List(listing, query)) {
    context.ui.ShowMessage(*failure);
    return kExitFailed;
  }
  if (json) {
    std::cout << Json(listing.entries);
  } else {
    for (const THistoryEntry& entry : listing.entries) std::cout << Line(entry);
  }
  std::cout.flush();
  return NotWhole(context, listing.notWhole, "the others are listed");
}

// Expects exactly "check". The store's own messages go through the UI as they come.
int Check(TCliContext& context) {
  if (context.args.size() != 1) return UsageError("history check takes nothing more");
  const TCliQtCore qt;
  THistoryStore history(HistoryFile(""),
                        [&](const TMessage& message) { context.ui.ShowMessage(message); });
  history.SetLocation(HistoryLocation(context));
  THistoryCheck check;
  if (const auto failure = history.Check(check)) {
    context.ui.ShowMessage(*failure);
    return kExitFailed;
  }
  // For example, a sound history of one entry prints "... is sound: 1 entry.", while one with
  // broken rows prints "... holds 5 whole entries.".
  std::cout << "The history " << history.Connection().Describe()
            << (check.notWhole.empty() ? " is sound: " : " holds ") << check.entries
            << (check.notWhole.empty() ? "" : " whole")
            << (check.entries == 1 ? " entry" : " entries") << ".\n";
  std::cout.flush();
  return NotWhole(context, check.notWhole, "the history needs repair");
}

// The word "copy" is dropped first, so after --to is taken nothing else may remain.
int Copy(TCliContext& context) {
  auto& args = context.args;
  args.erase(args.begin());  // "copy"
  bool missing = false;
  const std::string to = TakeOption(args, "--to", missing);
  if (missing || to.empty() || !args.empty())
    return UsageError("history copy takes --to HISTORY (a file or a database address)");
  const TCliQtCore qt;
  const auto report = [&](const TMessage& message) { context.ui.ShowMessage(message); };
  THistoryStore source(HistoryFile(""), report), target(HistoryFile(""), report);
  source.SetLocation(HistoryLocation(context));
  // The target's location is checked at once and a refusal ends the copy, unlike the source, whose
  // refusal shows only when it is read.
  if (const auto refused = target.SetLocation(to)) {
    context.ui.ShowMessage(*refused);
    return kExitFailed;
  }
  long long copied = 0;
  std::vector<long long> notWhole;
  if (const auto failure = source.CopyTo(target, copied, notWhole)) {
    context.ui.ShowMessage(*failure);
    return kExitFailed;
  }
  std::cout << HistoryCopyText(source.Connection(), target.Connection(), copied) << "\n";
  std::cout.flush();
  return NotWhole(context, notWhole, "the others are copied");
}

// -o is taken before "export" is removed, and what remains must be exactly one ID. A text that is
// not a number reads as 0 and is refused by the id < 1 check.
int Export(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  args.erase(args.begin());  // "export"
  const int id = args.size() == 1 ? ReadWholeNumber(args[0]).value_or(0) : 0;
  if (missing || out.empty() || id < 1)
    return UsageError("history export takes an entry's ID and -o FILE");
  // Checks run cheapest first: the output file, then the save right, and only then is the history
  // opened.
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
  // A read-only target gets its own message; every other failure is reported as a write error.
  if (const TFileResult result = ExportHistoryEntry(entry, out); result != kFileOk) {
    context.ui.ShowMessage({"Save", result == kFileReadOnly ? ReadOnlyText(out) : "Write error"});
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

// Anything that is not export, check or copy, including no arguments, is a listing, so List
// refuses an unknown subcommand as a leftover argument.
int RunHistory(TCliContext& context) {
  if (!context.args.empty() && context.args[0] == "export") return Export(context);
  if (!context.args.empty() && context.args[0] == "check") return Check(context);
  if (!context.args.empty() && context.args[0] == "copy") return Copy(context);
  return List(context);
}
