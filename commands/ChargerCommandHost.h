#pragma once

#include <string>

#include "files/FileCommands.h"

// What the charger commands need of the window beyond the file commands.
class TChargerCommandHost : public TFileCommandHost {
 public:
  // Redraws the active page (the parameter page, or a report page rebuilt).
  virtual void RefreshActivePage() = 0;
  // Makes the parameter page the active page.
  virtual void ShowParametersPage() = 0;
  // Rebuild the report pages from the image.
  virtual void RebuildStatusReport() = 0;
  virtual void RebuildAhReport() = 0;
  // The user number of the configuration.
  virtual std::string UserNumber() const = 0;
  // A command that changed the charger succeeded: `what` says what it did, for
  // a person who should know it happened ("Parameters written to the charger").
  virtual void CommandSucceeded(const std::string& what) { (void)what; }
};
