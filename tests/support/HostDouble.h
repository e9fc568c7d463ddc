#pragma once

#include <string>
#include <vector>

#include "commands/ChargerCommandHost.h"

// The window as the commands see it, counting what they ask of it.
class THostDouble : public TChargerCommandHost {
 public:
  ActivePage page = ActivePage::parameters;
  bool busy = false;
  bool monitorRunning = true;
  int monitorChanges = 0;
  int shown = 0, refreshed = 0, updates = 0, loadedFromFile = 0, locking = 0;
  int statusReports = 0, ahReports = 0, parameterPageShown = 0;
  std::string report = "report line\n";
  std::string userNumber = "1234";

  bool LinkBusy() const override { return busy; }
  ActivePage CurrentPage() const override { return page; }
  void UpdateParameters() override { ++updates; }
  std::string ReportText(ActivePage) const override { return report; }
  void ShowNewImage() override { ++shown; }
  void RefreshParameters() override { ++refreshed; }
  void UpdateCaption() override {}
  bool MonitorRunning() const override { return monitorRunning; }
  void SetMonitorRunning(bool running) override {
    monitorRunning = running;
    ++monitorChanges;
  }
  void MarkLoadedFromFile() override { ++loadedFromFile; }
  void RefreshLocking() override { ++locking; }
  void RefreshActivePage() override { ++refreshed; }
  void ShowParametersPage() override { ++parameterPageShown; }
  void RebuildStatusReport() override { ++statusReports; }
  void RebuildAhReport() override { ++ahReports; }
  std::string UserNumber() const override { return userNumber; }
  void CommandSucceeded(const std::string& what) override { succeeded.push_back(what); }

  std::vector<std::string> succeeded;
};
