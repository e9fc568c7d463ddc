#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "link/Protocol.h"
#include "link/ScriptedLine.h"
#include "support/ScriptedUi.h"

// The scripted person, with hooks that run inside the progress steps and the
// message processing of a transfer.
class TObservingUi : public TScriptedUi {
 public:
  std::function<void()> onStep;
  std::function<void()> onProcess;

  void StepProgress() override {
    TScriptedUi::StepProgress();
    if (onStep) onStep();
  }
  void ProcessPendingMessages() override {
    TScriptedUi::ProcessPendingMessages();
    if (onProcess) onProcess();
  }
};

// A link to a scripted charger. Every test ends with the whole script sent
// and every awaited byte read with the byte time-out.
struct ProtocolTest : ::testing::Test {
  static constexpr std::uint8_t kAddress = 5;

  TScriptedLine line;
  TObservingUi ui;
  TProtocol link{line, ui};

  ProtocolTest() { link.chargerAddress = kAddress; }

  void TearDown() override {
    EXPECT_TRUE(line.AllSent()) << "the PC stopped before the end of the script";
    for (const unsigned timeout : line.timeouts) EXPECT_EQ(timeout, kByteTimeoutMs);
  }

  std::ptrdiff_t Steps() const {
    return std::count(ui.progress.begin(), ui.progress.end(), "step");
  }
};
