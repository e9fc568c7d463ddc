#include "session/Session.h"

#include <filesystem>

TSession::TSession(const TNumberFormat& format, TUserInterface& ui, TCommandHost& host,
                   TMonitorView& view, const TConfiguration& configuration_,
                   std::string installDir_)
    : configuration(configuration_),
      installDir(std::move(installDir_)),
      fields(image, format),
      link(port, ui),
      commands(link, fields, ui, host, state),
      files(fields, ui, host, InstallPath("New.T61")),
      monitor(port, link, commands, image, state, view, configuration.rights) {
  link.chargerAddress = configuration.chargerAddress;
  const TAccess access = StartAccess(configuration.userNumber);
  image.restricted = access.restricted ? 1 : 0;
}

std::string TSession::InstallPath(const std::string& name) const {
  return (std::filesystem::path(installDir) / name).string();
}

std::string TSession::Caption() const {
  std::string caption =
      "BATLINK-[" + (image.valid == 1 ? image.fileName : std::string("Untitled")) + "]";
  if (image.modified == 1) caption += " *";
  return caption;
}

TLockingState TSession::Locking(bool chargerPageActive) const {
  return SetLocking({configuration.rights, link.selected == 1, image.valid == 1,
                     image.ahReportValid == 1, image.statusReportValid == 1,
                     TAccess{image.restricted == 1, image.serviceAccess == 1}, chargerPageActive,
                     image.autoRead == 1, configuration.userNumber});
}

std::optional<TMessage> TSession::ApplyPin(const std::string& typedPin) {
  const TPinResult result =
      AnswerPin(configuration.userNumber, typedPin, configuration.userPinHash, configuration.rights,
                TAccess{image.restricted == 1, image.serviceAccess == 1}, pinWait);
  image.restricted = result.access.restricted ? 1 : 0;
  image.serviceAccess = result.access.serviceAccess ? 1 : 0;
  return result.message;
}
