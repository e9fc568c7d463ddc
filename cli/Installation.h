#pragma once

#include <optional>
#include <string>

#include "cli/CliContext.h"
#include "session/Configuration.h"
#include "session/Locking.h"

// The installation a command runs in: its configuration file and the access the
// PIN of --pin gives, as the About box would.
class TInstallation {
 public:
  explicit TInstallation(TCliContext& context);

  // The configuration, when the first file of the places looked in can be used.
  const std::optional<TConfiguration>& Config() const { return config_; }
  // The access in force (the factory user has it all).
  TAccess Access() const;

  // False, with the reason shown, when the configuration cannot be used.
  bool Usable();

  // Exit status when `operation` is not allowed here (the reason on stderr),
  // or nothing when it is. A configuration that cannot be used allows nothing.
  std::optional<int> Refuse(TOperation operation);

 private:
  TCliContext& context_;
  std::optional<TConfiguration> config_;
  std::optional<TMessage> problem_;
  TAccess access_;
};
