/*
 * Runs one operation (info, read, or write with or without --dry-run) over a list of charger ports
 * at once. ParseFleet turns the arguments into TFleetArguments or an exit status. RunFleet then
 * checks the installation's rights and prepares a read's folder. For a write it opens the set and
 * asks the questions, then fills a TFleetJob and hands it to the fleet runner. TFleetOutput
 * reports each charger while the job runs and concludes once it is done.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <variant>

#include "cli/CliHistory.h"
#include "cli/CliQtCore.h"
#include "cli/FleetOutput.h"
#include "cli/Installation.h"
#include "cli/LoadedSet.h"
#include "cli/TerminalSession.h"
#include "commands/WritePlan.h"
#include "fleet/FleetChecks.h"
#include "model/ChargerTypes.h"
#include "session/Settings.h"

namespace {

namespace fs = std::filesystem;

// folder is used only by read and set only by write or review; ParseFleet refuses either when
// given to the wrong operation.
struct TFleetArguments {
  TFleetOperation operation = TFleetOperation::info;
  std::vector<std::string> ports;
  std::string folder;  // read
  std::string set;     // write
  bool json = false;
  bool acceptLimits = false;
};

// "a,b,c" as its parts.
std::vector<std::string> SplitPorts(const std::string& list) {
  std::vector<std::string> ports;
  std::string::size_type from = 0;
  while (true) {
    const auto comma = list.find(',', from);
    ports.push_back(list.substr(from, comma - from));
    if (comma == std::string::npos) return ports;
    from = comma + 1;
  }
}

// One port a line; blank lines and # comments are skipped. False when the file cannot be read.
bool ReadPortsFile(const std::string& path, std::vector<std::string>& ports) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto last = line.find_last_not_of(" \t\r");
    ports.push_back(line.substr(first, last - first + 1));
  }
  return !file.bad();
}

// The fleet's arguments, or the exit status of a usage error (its message on stderr).
std::variant<TFleetArguments, int> ParseFleet(TCliContext& context) {
  auto& args = context.args;
  if (!context.port.empty())
    return UsageError("fleet takes its ports from --ports or --ports-from, not --port");
  if (args.empty()) return UsageError("fleet takes info, read or write");
  TFleetArguments parsed;
  const std::string verb = args[0];
  args.erase(args.begin());
  const bool dryRun = TakeFlag(args, "--dry-run");
  parsed.json = TakeFlag(args, "--json");
  parsed.acceptLimits = TakeFlag(args, "--accept-limits");
  bool missing = false;
  const std::string list = TakeOption(args, "--ports", missing);
  const std::string portsFile = TakeOption(args, "--ports-from", missing);
  parsed.folder = TakeOption(args, "-o", missing);
  if (missing) return UsageError("--ports, --ports-from and -o take a value");
  if (verb == "info" || verb == "read") {
    parsed.operation = verb == "info" ? TFleetOperation::info : TFleetOperation::read;
    if (dryRun || parsed.acceptLimits)
      return UsageError("--dry-run and --accept-limits go with fleet write");
  } else if (verb == "write") {
    // A write with --dry-run becomes a review: the same set is compared with each charger, but
    // nothing is written.
    parsed.operation = dryRun ? TFleetOperation::review : TFleetOperation::write;
    // A set name starting with "-" is taken for an option that was not recognised, so it is
    // refused as a missing file.
    if (args.empty() || args[0].rfind("-", 0) == 0)
      return UsageError("fleet write takes a parameter file");
    parsed.set = args[0];
    args.erase(args.begin());
  } else {
    return UsageError("fleet takes info, read or write, not " + verb);
  }
  if (!args.empty())
    return UsageError(args[0].rfind("-", 0) == 0
                          ? "unknown option " + args[0]
                          : "fleet " + verb + " takes no argument " + args[0]);
  if (parsed.operation == TFleetOperation::read && parsed.folder.empty())
    return UsageError("fleet read takes -o DIR, the folder for the chargers' files");
  if (parsed.operation != TFleetOperation::read && !parsed.folder.empty())
    return UsageError("-o goes with fleet read");
  // The --ports list goes in first and the file's names are appended after it, so duplicates
  // across both sources are caught below.
  if (!list.empty()) parsed.ports = SplitPorts(list);
  if (!portsFile.empty() && !ReadPortsFile(portsFile, parsed.ports))
    return UsageError("the list of ports " + portsFile + " cannot be read");
  if (parsed.ports.empty()) return UsageError("fleet takes the ports in --ports or --ports-from");
  // Each name must be non-empty and unique. For example, --ports a,b,a is refused with "the port a
  // is given twice".
  std::set<std::string> seen;
  for (const std::string& port : parsed.ports) {
    if (port.empty()) return UsageError("--ports has an empty port name");
    if (!seen.insert(port).second) return UsageError("the port " + port + " is given twice");
  }
  return parsed;
}

// The folder of a fleet read, made when it is not there: false, with the reason on stderr, when
// it cannot be.
bool PrepareFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (fs::is_directory(folder, error)) return true;
  std::cerr << "batlink-cli: " << folder << " is no folder the chargers' files can go in\n";
  return false;
}

// The fleet's set, opened as write opens a parameter file: false when it cannot be, the reason
// shown; `limited` when the limit check changed it.
bool OpenFleetSet(TTerminalSession& terminal, const std::string& path, bool& limited) {
  const auto opened = OpenSetToWrite(terminal, path);
  limited = opened.limited;
  return opened.loaded;
}

}  // namespace

// Refusals come before any charger is touched. Order: arguments, the check for a write that cannot
// be answered, a usable installation, then rights for each operation the fleet needs, then the
// read folder. After that comes the set with its questions, and only then the run.
int RunFleet(TCliContext& context) {
  auto parsedOrStatus = ParseFleet(context);
  if (const int* status = std::get_if<int>(&parsedOrStatus)) return *status;
  const TFleetArguments& parsed = std::get<TFleetArguments>(parsedOrStatus);
  const bool write = parsed.operation == TFleetOperation::write;
  // Only a real write needs answers; review, info and read go on without them.
  if (write)
    if (const auto refused = RefuseUnanswerable(context, "fleet write")) return *refused;

  TInstallation installation(context);
  if (!installation.Usable()) return kExitFailed;
  // Every TOperation the fleet operation needs is checked, and the first refusal ends the run.
  for (const TOperation operation : FleetOperations(parsed.operation))
    if (const auto refused = installation.Refuse(operation)) return *refused;
  if (parsed.operation == TFleetOperation::read && !PrepareFolder(parsed.folder))
    return kExitFailed;

  // Kept alive for the whole job, which runs inside its scope.
  const TCliQtCore qt;
  TFleetJob job;
  job.operation = parsed.operation;
  job.ports = parsed.ports;
  job.configuration = *installation.Config();
  job.access = installation.Access();
  job.sharedFilesDir = SharedFilesFolder(context.places);
  job.historyLocation = HistoryLocation(context);
  // A --retries value given on the command line comes before the saved transfer setting.
  job.retries = context.retries.value_or(TSettings::Load().transferRetries);
  job.format = kCliNumberFormat;
  job.folder = parsed.folder;
  // Only write and review have a set, and the terminal session opened for it lives just long
  // enough to copy the image into the job.
  if (!parsed.set.empty()) {
    TTerminalSession terminal(context, job.configuration);
    bool limited = false;
    if (!OpenFleetSet(terminal, parsed.set, limited)) return kExitFailed;
    // With --accept-limits the limited-set question counts as already answered yes.
    if (parsed.acceptLimits) context.ui.acceptedUnderYes = TQuestion::writeLimitedSet;
    // The limit check of the open changed the set: asked once, as a single write asks it.
    if (write && limited &&
        !context.ui.AskYesNoDefaultNo(TQuestion::writeLimitedSet, kWriteParametersTitle,
                                      kWriteLimitedQuestion))
      return kExitFailed;
    // A review asks neither question, because nothing is written.
    if (write &&
        !context.ui.AskYesNo(TQuestion::writeFleet, kWriteParametersTitle,
                             FleetWriteQuestion(terminal.session.image, parsed.set, parsed.ports)))
      return kExitFailed;
    job.set = terminal.session.image;
    job.setName = parsed.set;
  }

  TFleetOutput output(parsed.operation, parsed.ports, parsed.json, context.ui);
  // The leading :: calls the global fleet runner, not this RunFleet, with output as the observer
  // it reports to.
  const auto results = ::RunFleet(job, output);
  output.Conclude(results);
  // Gives success only when the summary counts every charger as ok.
  return Summarize(results).AllOk() ? kExitOk : kExitFailed;
}
