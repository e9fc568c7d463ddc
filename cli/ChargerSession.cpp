#include "cli/ChargerSession.h"

#include <iostream>

namespace {

// Enough ticks for the monitor to give up on the line (50) and on the charger
// (30 more), with room for a charger that is slow to answer.
constexpr int kConnectTicks = 100;

}  // namespace

TChargerSession::TChargerSession(TCliContext& context, TTerminalSet& set, int address, int rights)
    : link(port, context.ui),
      commands(link, set.fields, context.ui, set.host, state),
      monitor(port, link, commands, set.image, state, view, rights),
      context_(context),
      image_(set.image) {
  link.chargerAddress = address;
}

bool TChargerSession::Connect(const std::string& portName) {
  monitor.ChangeComm(portName);
  if (port.isOpen != 1) {
    std::cerr << "batlink-cli: cannot open the serial port " << portName
              << (port.failure.empty() ? "" : ": " + port.failure) << '\n';
    return false;
  }
  for (int tick = 0; tick < kConnectTicks; ++tick) {
    monitor.Tick();
    if (view.refusal) {
      context_.ui.ShowMessage(*view.refusal);
      return false;
    }
    if (port.isOpen != 1 || monitor.state == TConnectionState::notResponding ||
        monitor.state == TConnectionState::disconnected)
      break;
    // A charger whose firmware is refused answers "Connected" until the monitor
    // has heard its version often enough to refuse it: ticks go on until then.
    // The identity is read without touching the set about to be written.
    if (link.selected == 1 && monitor.state == TConnectionState::connected &&
        FirmwareSupported(image_.versionHundredths) &&
        (state.identityRead == 1 || commands.ReadChargerIdentity() >= 0))
      return true;
  }
  if (port.isOpen != 1) {
    // The device went away while the charger was sought.
    std::cerr << "batlink-cli: the serial port " << portName << " is gone"
              << (port.failure.empty() ? "" : ": " + port.failure) << '\n';
    return false;
  }
  std::cerr << "batlink-cli: " << portName << ": " << monitor.panels[1]
            << (monitor.panels[2].empty() ? "" : " - " + monitor.panels[2]) << '\n';
  return false;
}
