/*
 * Parses the batlink-cli command line and hands the command to its Run function. RunCommand reads
 * the global options that come before the command, starting the PIN from BATLINK_PIN so that --pin
 * can replace it, answers --help and --version at once, then builds a TCliContext with the
 * remaining arguments and dispatches on the command word. Help for one command is a lookup in
 * kCommandHelp, with set's help extended by NamedEditHelp. RunCommandLine supplies the program
 * folder and turns a failed flush of standard output into a failing exit status.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>

#include "cli/ChartCommand.h"
#include "cli/CliContext.h"
#include "cli/CliQtCore.h"
#include "editor/fields/NamedEdits.h"
#include "link/Protocol.h"
#include "session/ProgramVersion.h"

namespace {

// Printed to stdout for a global --help with exit status 0; the exit status list at its end uses
// the same numbers as ExitCode.
const char kUsage[] =
    "usage: batlink-cli [--install-dir DIR] [--yes] [--pin PIN] [--port NAME] [--retries N]\n"
    "                   [--history FILE] COMMAND [ARGS]\n"
    "       batlink-cli --help | --version\n"
    "\n"
    "Global options (before the command):\n"
    "  --install-dir DIR  where BATLINK.CFG and New.T61 are looked for first; then in\n"
    "                     $BATLINK_HOME, the program's folder, and /etc/batlink\n"
    "                     (BATLINK.CFG) or /usr/share/batlink (New.T61)\n"
    "  --yes              answer Yes to every question (without it a question is asked\n"
    "                     on the terminal; with no terminal it counts as No)\n"
    "  --pin PIN          the PIN, as typed into the About box (or set BATLINK_PIN, which\n"
    "                     other users cannot see in the list of processes)\n"
    "  --retries N        how often a transfer repeats what a noisy line spoiled (0: one\n"
    "                     try, nothing repeated; default: the window's setting, else 8)\n"
    "  --port NAME        the serial port of the communication box, or a network serial\n"
    "                     server: rfc2217://HOST:PORT, tcp://HOST:PORT (default: the port\n"
    "                     the window used last)\n"
    "  --history FILE     the service history to keep sets in and list: a file, or\n"
    "                     postgresql://USER@HOST:PORT/DATABASE (default: the window's\n"
    "                     choice, else history.sqlite in the user's data folder)\n"
    "\n"
    "Commands:\n"
    "  dump FILE [--json]            show a parameter file as the Parameters page does\n"
    "  diff A B [--json]             the fields whose texts differ from A to B\n"
    "  set FILE EDIT... [-o OUT] [--strict]\n"
    "                                edit a parameter file and save it\n"
    "  new -o OUT                    a new parameter file from the template\n"
    "  export FILE [-o OUT.json]     a parameter file as a portable set (JSON)\n"
    "  import SET.json -o OUT        a portable set as a parameter file\n"
    "  report status|ah FILE         the Status or Ah Counters report of a file\n"
    "  chart program|ah FILE -o OUT  the charging program or Ah history as a chart\n"
    "                                (.png, .svg or .pdf)\n"
    "  config make ... | config show FILE   make or show a configuration file\n"
    "  config keygen -o NAME         a key pair to sign configurations with\n"
    "With a charger (the address comes from BATLINK.CFG):\n"
    "  info                          firmware version, type and serial number\n"
    "  read -o OUT                   read the parameters and save them to OUT\n"
    "  write FILE [--dry-run|--review]\n"
    "                                write the parameters of FILE (or SET.json) to the\n"
    "                                charger\n"
    "  transfer -o OUT               the complete charger data, unchecked, to OUT\n"
    "  clear ah|status               clear the Ah or the time and error counters\n"
    "  erase                         erase all counters\n"
    "  history [--serial N] [--limit N] [--since DATE] [--json]\n"
    "                                the sets read from and written to chargers\n"
    "  history export ID -o OUT      an entry of the history as a parameter file\n"
    "  history check                 checks the whole history\n"
    "  history copy --to HISTORY     copies every entry into another history\n"
    "Many chargers at once, one port each (--ports P1,P2,... or --ports-from FILE):\n"
    "  fleet info --ports P1,P2,...  firmware, type and serial number of every charger\n"
    "  fleet read --ports ... -o DIR every charger's parameters to DIR/SERIAL.T61\n"
    "  fleet write FILE --ports ... [--dry-run]\n"
    "                                the parameters of FILE to every charger\n"
    "\n"
    "Exit status: 0 success, 1 the operation failed, 2 usage error, 3 refused by the\n"
    "access rules. 'batlink-cli COMMAND --help' tells more.\n";

// Keyed by the exact command word, as the dispatch in RunCommand is; a word absent here makes
// "WORD --help" a usage error. The chart entry is the text RunChart's file keeps, so the two
// cannot drift apart.
const std::map<std::string, std::string> kCommandHelp = {
    {"dump",
     "usage: batlink-cli dump FILE [--json]\n"
     "Opens FILE as File > Open does (messages on stderr) and prints the charger type,\n"
     "serial number, firmware version, the general parameters and the phase table.\n"
     "--json prints one object: result, page (hex, as loaded), limited, versionHundredths,\n"
     "revisionMajor, revisionMinor, versionCode, importedOld, valid, phaseCount,\n"
     "chargerType, serialNumber, Ki, Ku and, for a valid set, fields (ids \"0\"..\"45\").\n"},
    {"diff",
     "usage: batlink-cli diff A B [--json]\n"
     "Prints every field whose text differs from the parameter file A to B, one line each\n"
     "(\"p2.maxVoltage: 28.80 -> 29.20\"), with the names set takes and the texts dump\n"
     "shows; the options cell as pN.led, pN.measureAh, pN.tempComp, pN.loadTimeLimit and\n"
     "pN.fan. --json prints {\"changes\": [{\"name\", \"from\", \"to\"}]}. Exit status 0\n"
     "whether or not the sets differ; 1 when a file cannot be read.\n"},
    {"set",
     "usage: batlink-cli set FILE EDIT... [-o OUT] [--strict]\n"
     "Opens FILE, applies each EDIT as the editor commits it, then saves as File > Save\n"
     "does, to OUT or to FILE. An EDIT is NAME=TEXT, NAME+ or NAME-. A text that is no\n"
     "value, or a negative number where the field takes none, is refused (exit status 2,\n"
     "nothing saved). A value outside the limits is kept at the limit, as the window\n"
     "does, and said on stderr (\"battTempMax: 1000 is above the limit; kept 70\");\n"
     "--strict refuses it instead.\n"},
    {"new",
     "usage: batlink-cli new -o OUT\n"
     "Starts a parameter set from the template New.T61 of the install folder and saves\n"
     "it to OUT.\n"},
    {"export",
     "usage: batlink-cli export FILE [-o OUT.json]\n"
     "Opens FILE as dump does and writes it as a portable set, to OUT or to standard\n"
     "output: a JSON object with the charger type (\"code\" 1 to 22 and \"name\"), the\n"
     "phase count (\"phases\"), each field of the phases in use by the name set and\n"
     "diff use with the text set takes (\"fields\"; a time limit is the stored time,\n"
     "also where the phase does not use it), and the bytes the page keeps unshown, in\n"
     "hex (\"kept\"): the minimum current of a phase without switch, whose field holds\n"
     "the temperature compensation, a time limit the phase does not use, and each phase\n"
     "not in use.\n"},
    {"import",
     "usage: batlink-cli import SET.json -o OUT\n"
     "Builds a set from the template New.T61: the charger type of SET.json, then each\n"
     "field applied as set --strict applies it and the kept bytes as they are, then\n"
     "saves it to OUT. An unknown name, a missing field, a text that is no value, a\n"
     "value outside the limits or a phase above the charger's power, an unknown charger\n"
     "type or no JSON is refused, each on a line of its own (exit status 2, nothing\n"
     "saved). export then import gives back the same parameter bytes; calibration,\n"
     "counters and serial number are the template's.\n"},
    {"report",
     "usage: batlink-cli report status|ah FILE [--user N] [--capacity TEXT]\n"
     "Prints the report the Status or Ah Counters page shows for FILE. --user is the user\n"
     "number (default: the one of BATLINK.CFG in the install folder); --capacity the\n"
     "nominal battery capacity text (default 80).\n"},
    {"chart", kChartHelp},
    {"info",
     "usage: batlink-cli info\nConnects and shows the charger's firmware, type and serial "
     "number.\n"},
    {"read",
     "usage: batlink-cli read -o OUT\nReads the charger's parameters, checks them and saves them "
     "to OUT.\n"},
    {"write",
     "usage: batlink-cli write FILE [--dry-run|--review] [--accept-limits] [--serial N]\n"
     "Opens FILE (a portable set SET.json is built as import builds it) and writes its\n"
     "parameters to the charger of the same type, every byte\n"
     "read back. Asks before writing, naming the charger's serial number (--yes answers\n"
     "it). A set that the charger type's limits change is written only after \"Write the\n"
     "limited parameters to the charger?\", which --yes answers No unless --accept-limits\n"
     "is given. --serial N refuses any charger but N.\n"
     "--dry-run reads the charger's set and prints what a write would change, as diff\n"
     "does, without writing (it needs only what a read needs), or why the write would be\n"
     "refused (exit 1). --review prints the same and asks before writing.\n"},
    {"transfer",
     "usage: batlink-cli transfer -o OUT\nReads the complete charger data without checking it and "
     "saves it\n"
     "to OUT.\n"},
    {"clear",
     "usage: batlink-cli clear ah|status [--serial N]\nClears the Ah counters or the time and "
     "error counters, naming the charger's serial\nnumber; --serial N refuses any charger but "
     "N.\n"},
    {"erase",
     "usage: batlink-cli erase [--serial N]\nErases all counters of the charger; --serial N "
     "refuses any charger but N.\n"},
    {"history",
     "usage: batlink-cli history [--serial N] [--limit N] [--since DATE] [--json]\n"
     "       batlink-cli history export ID -o OUT\n"
     "       batlink-cli history check\n"
     "       batlink-cli history copy --to HISTORY\n"
     "Every set read from a charger (read), saved from one (transfer) or written to one\n"
     "(write, before-write), newest first: one line each with its ID, local time, serial\n"
     "number, charger type, firmware version, action and the user number of the\n"
     "installation; --serial N only those of one charger, --limit N the newest N,\n"
     "--since DATE those from DATE on (YYYY-MM-DD or YYYY-MM-DDTHH:MM, local time).\n"
     "--json prints\n"
     "{\"entries\": [{\"id\", \"time\" (UTC), \"serial\", \"chargerType\", \"firmware\",\n"
     "\"action\", \"user\"}]}. export saves the set of entry ID to OUT with the page\n"
     "exactly as it was kept. check reads the whole history: every page of a file,\n"
     "every entry whole. copy adds every entry to HISTORY (a file or a database\n"
     "address) that it does not hold yet: run twice, nothing is doubled. The history\n"
     "is the one --history names (see --help).\n"},
    {"fleet",
     "usage: batlink-cli fleet info  --ports P1,P2,... [--json]\n"
     "       batlink-cli fleet read  --ports P1,P2,... -o DIR [--json]\n"
     "       batlink-cli fleet write FILE --ports P1,P2,... [--dry-run] [--accept-limits] "
     "[--json]\n"
     "Does to the charger on each port at once what info, read or write does to one:\n"
     "each on its own port with its own retries, checks and history entries.\n"
     "--ports-from FILE takes the ports one a line (blank lines and # comments skipped)\n"
     "instead of, or besides, --ports. read saves each charger's set in DIR, named by its\n"
     "serial number (4660.T61; 4660-2.T61 when that is taken: nothing is written over).\n"
     "write asks once for the whole fleet, naming the set, the ports and how many chargers\n"
     "(--yes answers it); a question a single write would ask of one charger refuses that\n"
     "charger, as does a charger of another type than the set; the others go ahead.\n"
     "--dry-run shows per charger what a write would change, writing nothing.\n"
     "A line per charger as each finishes (port, serial number, type, firmware, result,\n"
     "seconds, retries, file, messages), then a summary (\"14 written, 1 refused, 1 not\n"
     "answering\"); on a terminal a progress line per charger at work. --json prints one\n"
     "object instead: {\"chargers\": [{\"port\", \"serial\", \"chargerType\", \"firmware\",\n"
     "\"result\" (ok, refused or failed), \"message\", \"file\", \"seconds\", \"retries\"}],\n"
     "\"summary\": {\"ok\", \"refused\", \"notAnswering\", \"failed\", \"text\"}}. Exit status 0\n"
     "only when every charger succeeded, 1 otherwise, 2 for a usage error.\n"},
    {"config",
     "usage: batlink-cli config make --address N --rights N --user TEXT --pin PIN|-\n"
     "                             --about LINE1 LINE2 LINE3 -o FILE [--sign NAME.key\n"
     "                             [--valid-until YYYY-MM-DD] [--for PC]...]\n"
     "       batlink-cli config show FILE\n"
     "       batlink-cli config keygen -o NAME\n"
     "make writes a configuration file, readable by its owner alone (the PIN, 4 to 16\n"
     "digits or as the policy says, only as a salted hash; --pin - reads it from the\n"
     "terminal without showing it, or from standard input). Rights: 1 save, 2 read,\n"
     "4 clear counters, 8 clear counters and write with the PIN, 16 edit with the PIN.\n"
     "--sign signs the file with a key of keygen; a signed file may say the last day it\n"
     "holds (--valid-until) and the PCs it is for (--for, host names). show prints the\n"
     "values and the signature, never the PIN, then the policy and whether this\n"
     "computer accepts the file. keygen makes NAME.key (secret, mode 0600) and NAME.pub\n"
     "(for /etc/batlink/trusted-keys).\n"},
};

// The folder of the running program, as Qt finds it on every system.
std::string ProgramDirectory() {
  // The core application exists only for the length of this call; if another application object
  // already exists, TCliQtCore makes none and that one answers.
  const TCliQtCore qt;
  return QCoreApplication::applicationDirPath().toStdString();
}

// The value of "--name=VALUE" in `arg`, or of "--name VALUE" taken from the
// next argument; nothing when `arg` is not that option.
std::optional<std::string> GlobalOption(const std::vector<std::string>& args, size_t& at,
                                        const std::string& name) {
  // Only the argument at `at` is looked at; when the value is the next argument, `at` is moved
  // onto it so the caller's loop step goes past it. For {"--port", "/dev/ttyS0"} with at 0 it
  // returns "/dev/ttyS0" and leaves at 1; "--port=" gives an empty value.
  const std::string& arg = args[at];
  if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
  // A bare name as the last argument is no match, so it falls through every branch and the caller
  // reports it as an unknown option.
  if (arg == name && at + 1 < args.size()) return args[++at];
  return std::nullopt;
}

// An option as a message may name it: without a value that might be a PIN.
std::string OptionName(const std::string& arg) {
  // For "--pin=1234" this gives "--pin"; an argument without '=' comes back whole.
  return arg.substr(0, arg.find('='));
}

// Matches the option and its joined form only, not an argument such as "--pinx" that merely starts
// with the same letters.
bool IsPinOption(const std::string& arg) {
  return arg == "--pin" || arg.rfind("--pin=", 0) == 0;
}

// Mistakes in the global options end the run with status 2 before the command word is looked at. A
// global --help or --version returns at once, so options after it are never read and "--help
// --bogus" still exits 0.
int RunCommand(const std::vector<std::string>& args, const std::string& programDir,
               const TConfigPolicy& policy) {
  std::string installDir;
  bool assumeYes = false;
  std::optional<std::string> pin;
  std::string port;
  std::optional<int> retries;
  std::optional<std::string> history;
  // Read first so that a --pin on the command line, parsed later, replaces it.
  if (const char* environmentPin = std::getenv("BATLINK_PIN")) pin = environmentPin;
  size_t at = 0;
  // Global options end at the first argument not starting with "--"; that argument is the command.
  // Branches that consume a separate value advance `at` inside GlobalOption, and the loop step
  // then moves past the value.
  for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
    if (args[at] == "--help") {
      std::cout << kUsage;
      return kExitOk;
    } else if (args[at] == "--version") {
      std::cout << VersionLine("batlink-cli") << '\n';
      return kExitOk;
    } else if (args[at] == "--yes") {
      assumeYes = true;
    } else if (const auto dir = GlobalOption(args, at, "--install-dir")) {
      // A later --install-dir replaces an earlier one; an empty one is passed on as empty, as if
      // none were given.
      installDir = *dir;
    } else if (const auto name = GlobalOption(args, at, "--port")) {
      port = *name;
      // Both "--port=" and "--port ''" land here; an empty port in the context would otherwise
      // silently mean the saved one.
      if (port.empty()) return UsageError("--port needs the name of a serial port");
    } else if (const auto typed = GlobalOption(args, at, "--pin")) {
      // "--pin=" gives an empty PIN that still replaces one taken from BATLINK_PIN.
      pin = *typed;
    } else if (const auto location = GlobalOption(args, at, "--history")) {
      // An empty value is kept as a present value, which HistoryLocation then prefers to the saved
      // setting.
      history = *location;
    } else if (const auto count = GlobalOption(args, at, "--retries")) {
      // When ReadWholeNumber gives no value, or the number lies outside 0 to kMaxTransferRetries,
      // the option is a usage error: "--retries -1" and "--retries abc" both end here.
      retries = ReadWholeNumber(*count);
      if (!retries || *retries < 0 || *retries > kMaxTransferRetries)
        return UsageError("--retries takes a number 0 to " + std::to_string(kMaxTransferRetries));
    } else {
      // Only the part before '=' is printed, so a mistyped option such as "--pinn=1234" does not
      // put its value on stderr.
      return UsageError("unknown option " + OptionName(args[at]));
    }
  }
  // Also reached when every argument was a global option, as with just "--yes".
  if (at == args.size()) return UsageError("no command given");
  const std::string command = args[at];
  // The command's own arguments start after the command word; options there, such as a second
  // --yes, belong to the command and are not read here.
  std::vector<std::string> commandArgs(args.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                       args.end());
  // The About box's PIN after the command would end up in a message as an edit
  // or a file name; config make takes a --pin of its own.
  if (command != "config" && std::any_of(commandArgs.begin(), commandArgs.end(), IsPinOption))
    return UsageError("--pin goes before the command");

  // A --help anywhere among the command's arguments wins over the rest of them and is answered
  // before the terminal and context are made.
  if (std::find(commandArgs.begin(), commandArgs.end(), "--help") != commandArgs.end()) {
    const auto help = kCommandHelp.find(command);
    // An unknown command with --help is a usage error rather than the general usage text.
    if (help == kCommandHelp.end()) return UsageError("unknown command " + command);
    std::cout << help->second;
    // set's help has NamedEditHelp's text appended after its own.
    if (command == "set") std::cout << NamedEditHelp();
    return kExitOk;
  }

  // assumeYes fixes how questions are answered for the whole run; the context holds a reference to
  // this ui, which lives until RunCommand returns.
  TTerminalUi ui(assumeYes);
  // Aggregate initialisation, so the order here must follow TCliContext's members: places, pin,
  // port, ui, args, retries, policy, history.
  TCliContext context{TInstallPlaces::Of(installDir, programDir),
                      pin,
                      port,
                      ui,
                      commandArgs,
                      retries,
                      policy,
                      history};
  // Each Run function reads its own options from context.args and returns the exit status passed
  // straight back.
  if (command == "dump") return RunDump(context);
  if (command == "diff") return RunDiff(context);
  if (command == "set") return RunSet(context);
  if (command == "new") return RunNew(context);
  if (command == "export") return RunExport(context);
  if (command == "import") return RunImport(context);
  if (command == "report") return RunReport(context);
  if (command == "chart") return RunChart(context);
  if (command == "config") return RunConfig(context);
  if (command == "info") return RunInfo(context);
  if (command == "read") return RunRead(context);
  if (command == "write") return RunWrite(context);
  if (command == "transfer") return RunTransfer(context);
  if (command == "clear") return RunClear(context);
  if (command == "erase") return RunErase(context);
  if (command == "history") return RunHistory(context);
  if (command == "fleet") return RunFleet(context);
  // Reached for any word none of the comparisons above matches; with --help it was already refused
  // by the lookup in kCommandHelp.
  return UsageError("unknown command " + command);
}

}  // namespace

int RunCommandLine(int argc, char** argv, const TConfigPolicy& policy) {
  // argv[0] is dropped from the arguments; the program's folder is found through Qt instead, with
  // a core application that is gone again before any command runs.
  const int status = RunCommand({argv + 1, argv + argc}, ProgramDirectory(), policy);
  // Output that never reached its file is no success.
  errno = 0;
  // errno is cleared first so that a value left over from earlier calls is not reported; a failed
  // flush that sets no errno prints no reason. The test is false once the stream is bad, also when
  // an earlier write failed and only now is noticed.
  if (std::cout.flush()) return status;
  const int error = errno;
  std::cerr << "batlink-cli: the output could not be written"
            << (error ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  // A command that already failed keeps its own status, so 2 stays 2; only 0 becomes 1.
  return status == kExitOk ? kExitFailed : status;
}
