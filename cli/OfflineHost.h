#pragma once

#include <optional>

#include "cli/CliContext.h"
#include "editor/fields/ParametersView.h"
#include "files/FileCommands.h"

// The window as the file commands see it, for a terminal: the parameter page is
// the active page, its controls hold what the last refresh rendered, and there
// is no link and no monitor.
class TOfflineHost : public TFileCommandHost {
 public:
  explicit TOfflineHost(TFieldEditor& fields) : fields_(fields) {}

  // What the parameter page shows since its last refresh.
  const std::optional<TParametersView>& View() const { return view_; }

  bool LinkBusy() const override { return false; }
  ActivePage CurrentPage() const override { return ActivePage::parameters; }
  void UpdateParameters() override {
    if (view_) CommitGeneralTexts(fields_, view_->general);
  }
  std::string ReportText(ActivePage) const override { return {}; }
  void ShowNewImage() override { RefreshParameters(); }
  void RefreshParameters() override { view_ = RenderParametersPage(fields_); }
  void UpdateCaption() override {}
  void PauseMonitor() override {}
  void ResumeMonitor() override {}
  void MarkLoadedFromFile() override {}

 private:
  TFieldEditor& fields_;
  std::optional<TParametersView> view_;
};

// One parameter set worked on from the terminal with the window's file commands.
struct TOfflineSet {
  explicit TOfflineSet(TCliContext& context)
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
  TOfflineHost host;
  TFileCommands commands;
  TTerminalUi& ui;
};
