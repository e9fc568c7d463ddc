/*
 * Implements the commands that talk to a charger. Each command parses its own options, then passes
 * WithCharger the operations it needs and one or two callbacks. WithCharger checks the
 * installation and the access rules, and builds a session with history and access set. It runs the
 * optional before callback, applies the retry and port settings, connects, and runs the body,
 * turning its result into an exit status. Write, clear and erase can restrict the target charger
 * by serial number. They also run RefuseUnanswerable before connecting.
 */
#include <functional>
#include <iostream>

#include "cli/CliHistory.h"
#include "cli/CliQtCore.h"
#include "cli/Installation.h"
#include "cli/LoadedSet.h"
#include "cli/TerminalSession.h"
#include "commands/WritePlan.h"
#include "files/ParameterFile.h"
#include "reports/CounterReport.h"
#include "session/Settings.h"

namespace {

using TOnlineBody = std::function<bool(TTerminalSession&, TSession&)>;

// Runs `body` with a charger connected, when the access rules allow every one
// of `operations` for this installation and PIN.
int WithCharger(TCliContext& context, std::initializer_list<TOperation> operations,
                const TOnlineBody& before, const TOnlineBody& body) {
  TInstallation installation(context);
  // Usable is checked on its own so that an unusable configuration fails even when operations is
  // empty, as it is for info.
  if (!installation.Usable()) return kExitFailed;
  for (const TOperation operation : operations)
    if (const auto refused = installation.Refuse(operation)) return *refused;
  const TConfiguration& config = *installation.Config();

  // Declared before the session, so it is destroyed after the session.
  const TCliQtCore qt;
  TTerminalSession terminal(context, config);
  TSession& session = terminal.session;
  session.KeepHistory(HistoryLocation(context));  // a refusal is told when a set is kept
  session.SetAccess(installation.Access());
  // The before callback runs ahead of the settings and the connection, so a file that fails to
  // load never opens the port.
  if (before && !before(terminal, session)) return kExitFailed;
  const TSettings saved = TSettings::Load();
  // The retries and port from the command line are used only when given. An empty port falls back
  // to the saved one.
  session.SetTransferRetries(context.retries.value_or(saved.transferRetries));
  const std::string port = context.port.empty() ? saved.commPort : context.port;
  if (!terminal.Connect(port)) return kExitFailed;
  return body(terminal, session) ? kExitOk : kExitFailed;
}

// "--serial N": the only charger a command may act on. False when the option is malformed.
bool TakeRequiredSerial(TCliContext& context, std::optional<unsigned>& serial) {
  bool missing = false;
  const std::string text = TakeOption(context.args, "--serial", missing);
  if (missing) return false;
  // An absent option leaves serial empty and is accepted, so no charger is required.
  if (text.empty()) return true;
  const auto number = ReadWholeNumber(text);
  // The accepted range is 1 to 65534. The values 0 and 0xFFFF are rejected, and info prints those
  // as Invalid.
  if (!number || *number < 1 || *number >= 0xFFFF) return false;
  serial = static_cast<unsigned>(*number);
  return true;
}

// What a command on the charger says when it is done, naming the charger, on stderr.
bool SaySucceeded(TTerminalSession& terminal, bool done) {
  // Only a finished command with a non-empty succeeded text is reported. The done value is
  // returned unchanged.
  if (done && !terminal.host.succeeded.empty())
    std::cerr << "batlink-cli: " << terminal.host.succeeded << '\n';
  return done;
}

// The single output file of a command: "-o FILE".
std::optional<std::string> OutputOf(TCliContext& context) {
  bool missing = false;
  const std::string out = TakeOption(context.args, "-o", missing);
  // Any argument left over after -o makes the command line malformed.
  if (missing || out.empty() || !context.args.empty()) return std::nullopt;
  return out;
}

}  // namespace

int RunInfo(TCliContext& context) {
  if (!context.args.empty()) return UsageError("info takes no arguments");
  // No operations are required, so info runs for any usable installation.
  return WithCharger(context, {}, nullptr, [](TTerminalSession&, TSession& session) {
    session.Commands().ReadFirmwareRevision();
    const TParameters& image = session.image;
    const int type = session.State().lastReadType;
    const unsigned serial = session.State().rememberedSerial;
    // The type is printed only when an identity was read, and is "unknown" otherwise. Serials 0
    // and 0xFFFF print as Invalid.
    std::cout << "Port: " << session.Monitor().Panels().port << '\n'
              << "Connection: " << session.Monitor().Panels().connection << '\n'
              << "Charger firmware version: " << FirmwareVersionText(image) << '\n'
              << "Charger type: "
              << (session.State().identityRead ? ChargerTypeEntry(type) : std::string("unknown"))
              << '\n'
              << "Charger serial number: "
              << (serial == 0 || serial == 0xFFFF ? std::string("Invalid") : std::to_string(serial))
              << '\n';
    return true;
  });
}

int RunRead(TCliContext& context) {
  const auto out = OutputOf(context);
  if (!out) return UsageError("read takes -o FILE");
  if (const auto refused = RefuseOutput(*out)) return *refused;
  return WithCharger(context, {TOperation::Read, TOperation::Save}, nullptr,
                     [&](TTerminalSession& terminal, TSession& session) {
                       session.Commands().ReadParametersAndShow();
                       // A file is saved only when the read left a valid image.
                       return session.image.valid && terminal.SaveAs(*out);
                     });
}

int RunWrite(TCliContext& context) {
  // Flags and --serial are taken out of args before the positional count is checked.
  const bool dryRun = TakeFlag(context.args, "--dry-run");
  const bool review = TakeFlag(context.args, "--review");
  const bool acceptLimits = TakeFlag(context.args, "--accept-limits");
  std::optional<unsigned> serial;
  if (!TakeRequiredSerial(context, serial)) return UsageError("--serial takes a serial number");
  if (context.args.size() != 1) return UsageError("write takes one parameter file");
  if (dryRun && review) return UsageError("write takes --dry-run or --review, not both");
  // A dry run skips RefuseUnanswerable, which a real write, clear and erase each run before
  // connecting.
  if (!dryRun)
    if (const auto refused = RefuseUnanswerable(context, "write")) return *refused;
  const std::string file = context.args[0];
  // A dry run only reads the charger: it needs what a read needs.
  bool limited = false;
  return WithCharger(
      context, {dryRun ? TOperation::Read : TOperation::Write},
      [&](TTerminalSession& terminal, TSession&) {
        // This runs before connecting. limited records whether the open changed the set to fit its
        // limits, for the question asked in the body.
        const auto opened = OpenSetToWrite(terminal, file);
        limited = opened.limited;
        return opened.loaded;
      },
      [&](TTerminalSession& terminal, TSession& session) {
        // The shown texts are pushed into the set before it is reviewed or written.
        terminal.host.CommitShownTexts();
        if (dryRun) {
          const auto changes = session.Commands().ReviewWrite();
          if (changes) terminal.ui.PrintChanges(*changes);
          // A dry run succeeds only when a review came back and refused nothing.
          return changes && !changes->refused;
        }
        // With --accept-limits, the limited-set question is marked as accepted before it is asked.
        if (acceptLimits) terminal.ui.acceptedUnderYes = TQuestion::writeLimitedSet;
        // The limit check of the open changed the set: asked as the window asks before a write.
        if (limited && !terminal.ui.AskYesNoDefaultNo(TQuestion::writeLimitedSet,
                                                      kWriteParametersTitle, kWriteLimitedQuestion))
          return false;
        // These are set just before the write, so it is held to the --serial charger (none when
        // the option is absent) and to the --review choice.
        session.Commands().requiredSerial = serial;
        session.Commands().reviewBeforeWrite = review;
        return SaySucceeded(terminal, session.Commands().WriteParametersToCharger());
      });
}

int RunTransfer(TCliContext& context) {
  const auto out = OutputOf(context);
  if (!out) return UsageError("transfer takes -o FILE");
  if (const auto refused = RefuseOutput(*out)) return *refused;
  return WithCharger(context, {TOperation::Read}, nullptr,
                     [&](TTerminalSession& terminal, TSession& session) {
                       // The transfer asks for a file as the window would, and the queued name
                       // answers that request.
                       terminal.ui.chosenFiles = {*out};
                       if (!session.Commands().TransferChargerDataToFile()) return false;
                       // Reports the file written, with .T61 as the default extension of the name
                       // given.
                       TellWrittenFile(*out, WithDefaultExtension(*out, ".T61"));
                       return true;
                     });
}

int RunClear(TCliContext& context) {
  std::optional<unsigned> serial;
  if (!TakeRequiredSerial(context, serial)) return UsageError("--serial takes a serial number");
  // The serial is taken out first, so only the kind of counter should remain in args.
  if (context.args.size() != 1 || (context.args[0] != "ah" && context.args[0] != "status"))
    return UsageError("clear takes ah or status");
  if (const auto refused = RefuseUnanswerable(context, "clear")) return *refused;
  const bool ah = context.args[0] == "ah";
  // The one ah flag picks both the operation checked and the counters cleared, so the two always
  // match.
  return WithCharger(context, {ah ? TOperation::ClearAh : TOperation::ClearStatus}, nullptr,
                     [ah, serial](TTerminalSession& terminal, TSession& session) {
                       session.Commands().requiredSerial = serial;
                       return SaySucceeded(terminal, ah ? session.Commands().ClearAhCounters()
                                                        : session.Commands().ClearStatusCounters());
                     });
}

int RunErase(TCliContext& context) {
  std::optional<unsigned> serial;
  if (!TakeRequiredSerial(context, serial)) return UsageError("--serial takes a serial number");
  if (!context.args.empty()) return UsageError("erase takes no arguments");
  if (const auto refused = RefuseUnanswerable(context, "erase")) return *refused;
  return WithCharger(context, {TOperation::Erase}, nullptr,
                     [serial](TTerminalSession& terminal, TSession& session) {
                       session.Commands().requiredSerial = serial;
                       return SaySucceeded(terminal, session.Commands().EraseAllCounters());
                     });
}
