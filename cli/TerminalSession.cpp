/*
 * Runs the session's file and charger commands from a command line. Each command's file name goes
 * into the UI's chosenFiles before the command runs, so the open and save dialogs take it instead
 * of asking anyone. The host redraws the parameter page after changes that touch it. It also
 * commits the page's texts back into the fields before a save, as the window does with typed
 * edits.
 */
#include "cli/TerminalSession.h"

#include <iostream>

#include "editor/fields/ShownSet.h"

void TTerminalHost::CommitShownTexts() {
  if (view_) CommitGeneralTexts(owner_.session.fields, view_->general);
}

void TTerminalHost::Changed(unsigned changes) {
  // Only a new set, changed parameters or a change of active page alter what the page shows; any
  // other change, such as a counter update, keeps the last rendering.
  if (!(changes & (Change::newSet | Change::parameters | Change::activePage))) return;
  // What the page shows is what the set holds, as in the window.
  TParameters& image = owner_.session.fields.Image();
  if (image.valid) NormalizeShownSet(image);
  view_ = RenderParametersPage(owner_.session.fields);
}

TTerminalSession::TTerminalSession(TCliContext& context, const TConfiguration& configuration)
    : ui(context.ui),
      host(*this),
      session(port, kCliNumberFormat, context.ui, host, view, configuration,
              SharedFilesFolder(context.places)) {}

TFileCommands::TOpenResult TTerminalSession::Open(const std::string& path) {
  ui.chosenFiles = {path};
  return session.Files().Open();
}

bool TTerminalSession::OpenForReport(const std::string& path, ActivePage page) {
  if (!Open(path).loaded) return false;
  const TParameters& image = session.image;
  const bool status = page == ActivePage::status;
  if (status ? image.statusReportValid : image.ahReportValid) return true;
  std::cerr << "batlink-cli: the " << (status ? "Status" : "Ah Counters")
            << " page is not shown for this set: its parameters were edited after they came"
               " from a charger\n";
  return false;
}

bool TTerminalSession::SaveAs(const std::string& path) {
  if (RefuseOutput(path)) return false;
  ui.chosenFiles = {path};
  host.CommitShownTexts();
  if (!session.Files().SaveAs()) return false;
  TellWrittenFile(path, session.Files().savedPath);
  return true;
}

bool TTerminalSession::Connect(const std::string& portName) {
  const TConnectResult result = session.Connect(portName);
  if (result.refusal) ui.ShowMessage(*result.refusal);
  if (!result.failure.empty()) std::cerr << "batlink-cli: " << result.failure << '\n';
  return result.connected;
}
