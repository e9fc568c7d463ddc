/*
 * Applies named edits to a parameter file and saves the result, either over the same file or to
 * -o. Edits are applied in command-line order to the session's fields. The first edit that fails
 * stops the command before anything is written.
 */
#include <iostream>

#include "cli/CliContext.h"
#include "cli/Installation.h"
#include "cli/TerminalSession.h"
#include "editor/fields/NamedEdits.h"

int RunSet(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  if (missing) return UsageError("-o needs a file name");
  const TOutOfLimits outOfLimits =
      TakeFlag(args, "--strict") ? TOutOfLimits::refuse : TOutOfLimits::keepAtLimit;
  if (args.size() < 2) return UsageError("set takes a parameter file and at least one edit");
  if (!out.empty())
    if (const auto refused = RefuseOutput(out)) return *refused;
  TInstallation installation(context);
  for (const auto operation : {TOperation::Edit, TOperation::Save})
    if (const auto refused = installation.Refuse(operation)) return *refused;

  TTerminalSession terminal(context, *installation.Config());
  if (!terminal.Open(args[0]).loaded) return kExitFailed;

  for (size_t i = 1; i < args.size(); ++i) {
    const TEditResult result =
        ApplyNamedEdit(terminal.session.fields, args[i], TNonValue::refuse, outOfLimits);
    for (const auto& note : result.notes) std::cerr << "batlink-cli: " << note << '\n';
    for (const auto& message : result.messages) context.ui.ShowMessage(message);
    // Returning here skips both saves, so the file is left untouched when any edit fails.
    if (!result.ok) return UsageError(result.error + "; nothing was saved");
    // Each applied edit is reported to the host as a parameter change before the next one is
    // applied.
    terminal.host.Changed(Change::parameters);
  }

  if (!out.empty()) return terminal.SaveAs(out) ? kExitOk : kExitFailed;
  // Save writes the file that was opened, so the shown texts are committed into the set first.
  terminal.host.CommitShownTexts();
  if (!terminal.session.Files().Save()) return kExitFailed;
  // Both the path given and the path Save wrote are passed on when reporting where the set went.
  TellWrittenFile(args[0], terminal.session.Files().savedPath);
  return kExitOk;
}
