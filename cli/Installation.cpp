/*
 * Reads the installed configuration once, at construction, and runs the PIN check when a PIN was
 * given to set the starting access. A configuration that cannot be read is kept as a message and
 * is not thrown. Usable shows that message, and Refuse checks an operation against the
 * configuration's rights and the access in force.
 */
#include "cli/Installation.h"

#include <iostream>

TInstallation::TInstallation(TCliContext& context) : context_(context) {
  auto read = ReadInstalledConfiguration(context.places, context.policy);
  // A read failure leaves config_ empty and access_ default-constructed, so the access stays as it
  // was before any PIN.
  if (auto* message = std::get_if<TMessage>(&read)) {
    problem_ = *message;
    return;
  }
  config_ = std::get<TConfiguration>(std::move(read));
  access_ = StartAccess(config_->userNumber);
  if (context.pin) {
    const TPinResult result = AnswerPin(config_->userNumber, *context.pin, config_->userPinHash,
                                        config_->rights, access_, SleepFor);
    access_ = result.access;
    if (result.message) context.ui.ShowMessage(*result.message);
  }
}

TAccess TInstallation::Access() const {
  // Without a configuration, the access from construction is returned unchanged.
  return config_ ? EffectiveAccess(config_->userNumber, access_) : access_;
}

bool TInstallation::Usable() {
  if (problem_) context_.ui.ShowMessage(*problem_);
  return !problem_;
}

std::optional<int> TInstallation::Refuse(TOperation operation) {
  // This check comes first because config_ is empty whenever problem_ is set, and config_ is
  // dereferenced below.
  if (!Usable()) return kExitFailed;
  const auto refusal = RefusalOf(operation, config_->rights, access_, config_->userNumber);
  if (!refusal) return std::nullopt;
  std::cerr << "batlink-cli: " << *refusal << '\n';
  return kExitRefused;
}
