#include "session/Session.h"

#include <filesystem>

namespace {

// Enough ticks for the monitor to give up on the line (50) and on the charger
// (30 more), with room for a charger that is slow to answer.
constexpr int kConnectTicks = 100;

// Whether the device of a port is still in the system, where ports are files.
bool DeviceThere(const std::string& name) {
#ifdef _WIN32
  (void)name;
  return false;
#else
  std::error_code error;
  return std::filesystem::exists(name.find('/') == std::string::npos ? "/dev/" + name : name,
                                 error);
#endif
}

std::string WithReason(const std::string& text, const std::string& reason) {
  return reason.empty() ? text : text + ": " + reason;
}

}  // namespace

TSession::TSession(TSerialPort& port, const TNumberFormat& format, TUserInterface& ui,
                   TCommandHost& host, TMonitorView& view, const TConfiguration& configuration_,
                   std::string sharedFilesDir_)
    : configuration(configuration_),
      sharedFilesDir(std::move(sharedFilesDir_)),
      fields(image, format),
      port_(port),
      link_(port, ui),
      commands_(link_, fields, ui, host, state_, monitorSwitch_, configuration.userNumber),
      files_(fields, ui, host, {link_.busy, monitorSwitch_, [this] { MarkLoadedFromFile(); }},
             SharedFilePath("New.T61")),
      monitor_(port, link_, commands_, image, state_, view, configuration.rights),
      ui_(ui) {
  link_.chargerAddress = configuration.chargerAddress;
  SetAccess(StartAccess(configuration.userNumber));
}

std::string TSession::SharedFilePath(const std::string& name) const {
  return (std::filesystem::path(sharedFilesDir) / name).string();
}

std::optional<TMessage> TSession::KeepHistory(const std::string& location) {
  if (!history_) {
    history_ = std::make_unique<THistoryStore>(
        HistoryFile(""), [this](const TMessage& message) { ui_.ShowMessage(message); });
    commands_.SetHistory(history_.get());
  }
  return history_->SetLocation(location);
}

std::string TSession::Caption() const {
  std::string caption =
      "BATLINK-[" + (image.valid ? image.fileName : std::string("Untitled")) + "]";
  if (image.modified) caption += " *";
  return caption;
}

TLockingState TSession::Locking(bool chargerPageActive) const {
  return SetLocking({configuration.rights, link_.selected, image.valid, image.ahReportValid,
                     image.statusReportValid, Access(), chargerPageActive, image.autoRead,
                     configuration.userNumber});
}

TAccess TSession::Access() const {
  return TAccess{image.restricted, image.serviceAccess};
}

void TSession::SetAccess(const TAccess& access) {
  image.restricted = access.restricted;
  image.serviceAccess = access.serviceAccess;
}

void TSession::ClosePortAtExit() {
  port_.SetBaudRate(0);
  port_.Close();
}

TLinkResult TSession::SelectCharger() {
  return link_.SelectCharger(static_cast<std::uint8_t>(configuration.chargerAddress));
}

void TSession::MarkLoadedFromFile() {
  state_.loadedFromFile = true;
}

std::optional<TMessage> TSession::ApplyPin(const std::string& typedPin) {
  const TPinResult result = AnswerPin(configuration.userNumber, typedPin, configuration.userPinHash,
                                      configuration.rights, Access(), pinWait);
  SetAccess(result.access);
  return result.message;
}

TConnectResult TSession::Connect(const std::string& portName) {
  monitor_.ChangeComm(portName);
  if (!port_.isOpen)
    return {false, WithReason("cannot open the serial port " + portName, port_.failure), {}};
  for (int tick = 0; tick < kConnectTicks; ++tick) {
    monitor_.Tick();
    if (monitor_.refusal) return {false, {}, monitor_.refusal};
    if (!port_.isOpen || monitor_.state == TConnectionState::notResponding ||
        monitor_.state == TConnectionState::disconnected)
      break;
    // A charger whose firmware is refused answers "Connected" until the monitor
    // has heard its version often enough to refuse it: ticks go on until then.
    if (link_.selected && monitor_.state == TConnectionState::connected &&
        FirmwareSupported(image.versionHundredths) &&
        (state_.identityRead || commands_.ReadChargerIdentity().has_value()))
      return {true, {}, {}};
  }
  // The device went away while the charger was sought, or the monitor closed a
  // port the system does not list (a pseudo-terminal) that is still there.
  if (!port_.isOpen && !DeviceThere(portName))
    return {false, WithReason("the serial port " + portName + " is gone", port_.failure), {}};
  if (!port_.isOpen || monitor_.state == TConnectionState::notResponding ||
      monitor_.state == TConnectionState::disconnected)
    return {false,
            "no charger answers on " + portName +
                ": check the charger address in BATLINK.CFG, that the charger is switched on, "
                "and the cables to and from the communication box",
            {}};
  return {false,
          portName + ": " + monitor_.Panels().connection +
              (monitor_.Panels().charger.empty() ? "" : " - " + monitor_.Panels().charger),
          {}};
}
