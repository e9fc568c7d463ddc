#pragma once

#include <optional>

#include "base/CommandHost.h"
#include "cli/CliContext.h"
#include "editor/fields/ParametersView.h"
#include "link/NamedPort.h"
#include "session/Session.h"

class TTerminalSession;

// The window as the commands see it, for a terminal: the parameter page is the
// active page, its controls hold what the last refresh rendered, and nothing
// else is on show.
class TTerminalHost : public TCommandHost {
 public:
  // The host is built before the session it serves and looks at it only once
  // the session is built.
  explicit TTerminalHost(TTerminalSession& owner) : owner_(owner) {}

  // What the parameter page shows since its last refresh.
  const std::optional<TParametersView>& View() const { return view_; }

  // Commits the texts the parameter page shows, as the window commits what is
  // typed before a command saves, compares or writes the set.
  void CommitShownTexts();
  void Changed(unsigned changes) override;
  void CommandSucceeded(const std::string& what) override { succeeded = what; }

  // What the last command that succeeded said of itself: "Ah counters of charger 4660 cleared".
  std::string succeeded;

 private:
  TTerminalSession& owner_;
  std::optional<TParametersView> view_;
};

// batlink-cli's session: the program's one composition of the charger stack on
// a serial port, with the terminal as the person and as the window.
class TTerminalSession {
 public:
  // Without a configuration the file commands work; the charger commands need one.
  TTerminalSession(TCliContext& context, const TConfiguration& configuration);

  // File > Open of `path`.
  TFileCommands::TOpenResult Open(const std::string& path);
  // File > Open of `path` for a report page (Status or Ah Counters): false, with
  // the reason on stderr, when the set cannot be opened or the page is not shown
  // for it.
  bool OpenForReport(const std::string& path, ActivePage page);
  // File > Save As to `path`.
  bool SaveAs(const std::string& path);
  // Finds the charger on `portName`; on failure the reason is on stderr.
  bool Connect(const std::string& portName);

  TTerminalUi& ui;
  TNamedPort port;
  TTerminalHost host;
  TMonitorView view;
  TSession session;
};
