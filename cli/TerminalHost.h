#pragma once

#include <optional>

#include "base/CommandHost.h"
#include "cli/CliContext.h"
#include "editor/fields/ParametersView.h"
#include "files/FileCommands.h"

// The window as the commands see it, for a terminal: the parameter page is the
// active page, its controls hold what the last refresh rendered, and nothing
// else is on show.
class TTerminalHost : public TCommandHost {
 public:
  explicit TTerminalHost(TFieldEditor& fields) : fields_(fields) {}

  std::string userNumber;  // of the configuration
  bool monitorRunning = false;

  // What the parameter page shows since its last refresh.
  const std::optional<TParametersView>& View() const { return view_; }

  void UpdateParameters() override {
    if (view_) CommitGeneralTexts(fields_, view_->general);
  }
  bool MonitorRunning() const override { return monitorRunning; }
  void SetMonitorRunning(bool running) override { monitorRunning = running; }
  std::string UserNumber() const override { return userNumber; }
  void Changed(unsigned changes) override {
    if (changes & (Change::newSet | Change::parameters | Change::activePage))
      view_ = RenderParametersPage(fields_);
  }

 private:
  TFieldEditor& fields_;
  std::optional<TParametersView> view_;
};

// One parameter set worked on from the terminal with the window's file commands.
struct TTerminalSet {
  explicit TTerminalSet(TCliContext& context)
      : fields(image, kCliNumberFormat),
        host(fields),
        commands(fields, context.ui, host, context.TemplatePath()),
        ui(context.ui) {}

  // File > Open of `path`.
  TFileCommands::TOpenResult Open(const std::string& path) {
    ui.chosenFiles = {path};
    return commands.Open();
  }
  // File > Save As to `path`.
  bool SaveAs(const std::string& path) {
    ui.chosenFiles = {path};
    return commands.SaveAs();
  }

  TParameters image;
  TFieldEditor fields;
  TTerminalHost host;
  TFileCommands commands;
  TTerminalUi& ui;
};
