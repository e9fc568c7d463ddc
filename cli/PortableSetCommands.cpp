/*
 * Converts between parameter files and portable sets (.json). Export opens a parameter file with
 * no installation check and prints its JSON or writes it atomically. Import checks access, loads
 * the JSON onto the shared template, opens the result as a set and saves it as a parameter file.
 */
#include <iostream>

#include "base/AtomicFile.h"
#include "cli/CliContext.h"
#include "cli/Installation.h"
#include "cli/LoadedSet.h"
#include "cli/TerminalSession.h"

int RunExport(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  if (missing || args.size() != 1) return UsageError("export takes one parameter file [-o OUT]");
  // Without -o the JSON goes to standard output, so there is no output path to check.
  if (!out.empty())
    if (const auto refused = RefuseOutput(out)) return *refused;

  // Export checks no access, so the session gets a default-constructed configuration.
  TTerminalSession terminal(context, {});
  if (!terminal.Open(args[0]).loaded) return kExitFailed;
  const std::string json = PortableSetJson(PortableSetOf(terminal.session.image, kCliNumberFormat));
  if (out.empty()) {
    std::cout << json;
    return kExitOk;
  }
  // Only written succeeds. The readOnly and failed results print different messages and then fall
  // through to the failure status.
  switch (WriteFileAtomically(out, json)) {
    case TWriteResult::written: return kExitOk;
    case TWriteResult::readOnly: std::cerr << "batlink-cli: " << ReadOnlyText(out) << '\n'; break;
    case TWriteResult::failed: std::cerr << "batlink-cli: cannot write " << out << '\n'; break;
  }
  return kExitFailed;
}

int RunImport(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string out = TakeOption(args, "-o", missing);
  if (missing || out.empty() || args.size() != 1)
    return UsageError("import takes one portable set (.json) and -o OUT");
  // The extension is checked before access, so a file of the wrong kind is a usage error whatever
  // the configuration.
  if (!IsPortableSetPath(args[0])) return UsageError("import takes a portable set ending in .json");
  if (const auto refused = RefuseOutput(out)) return *refused;
  TInstallation installation(context);
  for (const auto operation : {TOperation::Edit, TOperation::Save})
    if (const auto refused = installation.Refuse(operation)) return *refused;

  TTerminalSession terminal(context, *installation.Config());
  const TSetForWriting loaded =
      LoadSetForWriting(args[0], terminal.session.SharedFilePath("New.T61"), kCliNumberFormat);
  SayLoadedSet(loaded, args[0]);
  // An unreadable file is a plain failure. A readable file that gives no set is a usage error,
  // reported after its notes.
  if (loaded.unreadable) return kExitFailed;
  if (!loaded.set) return UsageError("nothing was saved");
  // The set is opened the way File > Open shows a set, and only then saved.
  if (!terminal.session.Files().OpenSet(*loaded.set, args[0]).loaded) return kExitFailed;
  return terminal.SaveAs(out) ? kExitOk : kExitFailed;
}
