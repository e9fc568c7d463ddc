#include "cli/TerminalSession.h"

#include <iostream>

void TTerminalHost::UpdateParameters() {
  if (view_) CommitGeneralTexts(owner_.session.fields, view_->general);
}

std::string TTerminalHost::UserNumber() const {
  return owner_.session.configuration.userNumber;
}

void TTerminalHost::Changed(unsigned changes) {
  if (changes & (Change::newSet | Change::parameters | Change::activePage))
    view_ = RenderParametersPage(owner_.session.fields);
}

TTerminalSession::TTerminalSession(TCliContext& context, const TConfiguration& configuration)
    : ui(context.ui),
      host(*this),
      session(port, kCliNumberFormat, context.ui, host, view, configuration,
              SharedFilesFolder(context.places)) {}

TFileCommands::TOpenResult TTerminalSession::Open(const std::string& path) {
  ui.chosenFiles = {path};
  return session.files.Open();
}

bool TTerminalSession::SaveAs(const std::string& path) {
  ui.chosenFiles = {path};
  return session.files.SaveAs();
}

bool TTerminalSession::Connect(const std::string& portName) {
  const TConnectResult result = session.Connect(portName);
  if (result.refusal) ui.ShowMessage(*result.refusal);
  if (!result.failure.empty()) std::cerr << "batlink-cli: " << result.failure << '\n';
  return result.connected;
}
