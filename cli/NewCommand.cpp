/*
 * Creates a new parameter set from the template and saves it to -o FILE. First it checks the
 * output path and that the installation allows both editing and saving.
 */
#include "cli/CliContext.h"
#include "cli/Installation.h"
#include "cli/TerminalSession.h"

int RunNew(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  if (missing || out.empty() || !args.empty()) return UsageError("new takes -o FILE");
  if (const auto refused = RefuseOutput(out)) return *refused;
  TInstallation installation(context);
  for (const auto operation : {TOperation::Edit, TOperation::Save})
    if (const auto refused = installation.Refuse(operation)) return *refused;

  TTerminalSession terminal(context, *installation.Config());
  terminal.session.Files().New();
  // New can leave the image invalid, and then nothing is saved.
  if (!terminal.session.image.valid) return kExitFailed;
  return terminal.SaveAs(out) ? kExitOk : kExitFailed;
}
