#pragma once

#include <string>
#include <vector>

#include "base/CommandHost.h"

// The window as the commands see it, counting what they ask of it.
class THostDouble : public TCommandHost {
 public:
  ActivePage page = ActivePage::parameters;
  bool busy = false;
  bool monitorRunning = true;
  int monitorChanges = 0;
  int shown = 0, refreshed = 0, updates = 0, loadedFromFile = 0, locking = 0;
  int statusReports = 0, ahReports = 0, parameterPageShown = 0;
  std::string report = "report line\n";
  std::vector<std::string> succeeded;

  bool LinkBusy() const override { return busy; }
  ActivePage CurrentPage() const override { return page; }
  void UpdateParameters() override { ++updates; }
  std::string ReportText(ActivePage) const override { return report; }
  bool MonitorRunning() const override { return monitorRunning; }
  void SetMonitorRunning(bool running) override {
    monitorRunning = running;
    ++monitorChanges;
  }
  void MarkLoadedFromFile() override { ++loadedFromFile; }
  void Changed(unsigned changes) override {
    if (changes & Change::newSet) ++shown;
    if (changes & (Change::parameters | Change::activePage)) ++refreshed;
    if (changes & Change::locking) ++locking;
    if (changes & Change::showParameters) ++parameterPageShown;
    if (changes & Change::statusCounters) ++statusReports;
    if (changes & Change::ahCounters) ++ahReports;
  }
  void CommandSucceeded(const std::string& what) override { succeeded.push_back(what); }
};
