/*
 * Counts each kind of change mask the commands send to the window, and keeps every success text in
 * order, so a test can check what a command reported.
 */
#pragma once

#include <string>
#include <vector>

#include "base/CommandHost.h"

// The window as the commands see it, counting what they tell it.
class THostDouble : public TCommandHost {
 public:
  int shown = 0, refreshed = 0, locking = 0;
  int statusReports = 0, ahReports = 0, parameterPageShown = 0;
  std::vector<std::string> succeeded;

  void Changed(unsigned changes) override {
    if (changes & Change::newSet) ++shown;
    // Parameters and active page share one counter, so a mask that carries both bits still adds
    // only one.
    if (changes & (Change::parameters | Change::activePage)) ++refreshed;
    if (changes & Change::locking) ++locking;
    if (changes & Change::showParameters) ++parameterPageShown;
    if (changes & Change::statusCounters) ++statusReports;
    if (changes & Change::ahCounters) ++ahReports;
  }
  void CommandSucceeded(const std::string& what) override { succeeded.push_back(what); }
};
