#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/CommandHost.h"
#include "session/ConnectionMonitor.h"

// Stand-ins for the person and the window where nobody looks: the benchmarks
// and the fault campaign.

// A person who says yes to everything and keeps the last message.
class TQuietUi : public TUserInterface {
 public:
  TMessage lastMessage;

  bool AskYesNo(TQuestion, const std::string&, const std::string&) override { return true; }
  TAnswer AskYesNoCancel(TQuestion, const std::string&, const std::string&) override {
    return TAnswer::yes;
  }
  void ShowMessage(const TMessage& message) override { lastMessage = message; }
  std::optional<std::string> ChooseFileToOpen(const TFileDialog&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const TFileDialog&) override { return std::nullopt; }
  void ShowProgress(int, const std::string&) override {}
  void StepProgress() override {}
  void HideProgress() override {}
  void ProcessPendingMessages() override {}
};

// The window as the charger commands see it, doing nothing.
class TQuietHost : public TCommandHost {};

// The connection monitor's view, showing nothing.
class TQuietView : public TMonitorView {};
