#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "cli/TerminalUi.h"
#include "session/ConfigPolicy.h"
#include "session/InstallPlaces.h"

// Exit status of batlink-cli.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitRefused = 3 };

// Numbers as in an English (United States) locale, whatever the environment,
// so that output stays stable for scripts.
inline const TNumberFormat kCliNumberFormat{".", ","};

// What every command is given: the global options and the terminal.
struct TCliContext {
  TInstallPlaces places;           // where BATLINK.CFG and New.T61 are looked for
  std::optional<std::string> pin;  // as typed into the About box
  std::string port;                // the serial port; empty: the saved one
  TTerminalUi& ui;
  std::vector<std::string> args;       // the command's own arguments
  std::optional<int> retries;          // --retries; none: the saved setting
  const TConfigPolicy& policy;         // what configurations this computer accepts
  std::optional<std::string> history;  // --history; none: the saved setting
};

// A usage mistake: the message on stderr, exit status 2.
int UsageError(const std::string& text);

// A command that asks "Are you sure?" needs a terminal to ask on or --yes:
// exit status 1 with a message saying so, or nothing when it can go on.
std::optional<int> RefuseUnanswerable(const TCliContext& context, const std::string& command);

// The value of "--name VALUE" or "--name=VALUE" among args, removed from them;
// empty when absent. Sets `missing` when the option is there without a value.
std::string TakeOption(std::vector<std::string>& args, const std::string& name, bool& missing);
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

// An output file a command is to write: exit status 1, with the reason on
// stderr, when it is there and may not be written over (a folder, a device, a
// pipe, a read-only file); nothing when it may.
std::optional<int> RefuseOutput(const std::string& path);
// Says on stderr which file was written when it is not the one the command
// line named (an extension added or changed).
void TellWrittenFile(const std::string& named, const std::string& written);

int RunDump(TCliContext& context);
int RunDiff(TCliContext& context);
int RunSet(TCliContext& context);
int RunNew(TCliContext& context);
int RunExport(TCliContext& context);
int RunImport(TCliContext& context);
int RunReport(TCliContext& context);
int RunConfig(TCliContext& context);
int RunInfo(TCliContext& context);
int RunRead(TCliContext& context);
int RunWrite(TCliContext& context);
int RunTransfer(TCliContext& context);
int RunClear(TCliContext& context);
int RunErase(TCliContext& context);
int RunHistory(TCliContext& context);
int RunFleet(TCliContext& context);
