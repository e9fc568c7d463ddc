#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "cli/TerminalUi.h"
#include "fleet/Fleet.h"

// What batlink-cli says of a fleet at work: a line per charger on standard
// output as each finishes, and on a terminal (standard error) a progress line
// per charger still at work, updated in place. With --json the lines give way
// to one object once every charger is done.
class TFleetOutput : public TFleetObserver {
 public:
  TFleetOutput(TFleetOperation operation, const std::vector<std::string>& ports, bool json,
               TTerminalUi& ui);

  void Progress(std::size_t index, const TFleetProgress& progress) override;
  void Finished(std::size_t index, const TFleetChargerResult& result) override;

  // The summary line, or the whole object with --json.
  void Conclude(const std::vector<TFleetChargerResult>& results) const;

 private:
  void EraseProgress();
  void DrawProgress();

  TFleetOperation operation_;
  std::vector<std::string> ports_;
  bool json_;
  TTerminalUi& ui_;
  bool progressShown_;
  std::mutex lock_;
  std::vector<TFleetProgress> progress_;
  std::vector<bool> finished_;
  int drawnLines_ = 0;
  std::chrono::steady_clock::time_point lastDrawn_{};
};
