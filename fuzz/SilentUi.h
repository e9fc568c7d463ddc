/*
 * A TUserInterface for the protocol fuzzer. Every question gets No or cancel, messages and
 * progress are dropped, and every file dialog reports that nothing was chosen.
 */
#pragma once

#include "base/UserInterface.h"

// A person who is never asked anything and sees nothing.
class TSilentUi : public TUserInterface {
 public:
  bool AskYesNo(TQuestion, const std::string&, const std::string&) override { return false; }
  // The three-way form of the same refusal: cancel rather than no.
  TAnswer AskYesNoCancel(TQuestion, const std::string&, const std::string&) override {
    return TAnswer::cancel;
  }
  void ShowMessage(const TMessage&) override {}
  std::optional<std::string> ChooseFileToOpen(const TFileDialog&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const TFileDialog&) override { return {}; }
  void ShowProgress(int, const std::string&) override {}
  void StepProgress() override {}
  void HideProgress() override {}
  void ProcessPendingMessages() override {}
};
