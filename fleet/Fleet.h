#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "fleet/FleetJob.h"
#include "fleet/FleetObserver.h"

// Many chargers at once: one session per port (TSession, the composition every
// single command runs on), each on its own thread with its own port, retries,
// checks and history entries, doing exactly what the single command does to
// one charger. Questions the single command would ask are answered for the
// whole fleet before it starts; one that is left reaches no terminal and
// becomes that charger's refusal. Every charger goes ahead on its own: one
// refused or not answering holds up no other.
class TFleet {
 public:
  TFleet(TFleetJob job, TFleetObserver& observer);
  // Waits for every charger.
  ~TFleet();
  TFleet(const TFleet&) = delete;
  TFleet& operator=(const TFleet&) = delete;

  // Starts every charger at once.
  void Start();
  // True once every charger is done, waiting at most `timeout`.
  bool WaitFor(std::chrono::milliseconds timeout);
  void Wait();
  // In the order of the job's ports, once every charger is done.
  const std::vector<TFleetChargerResult>& Results() const;

 private:
  struct TShared;
  std::unique_ptr<TShared> shared_;
};

// Runs the whole job and waits for it.
std::vector<TFleetChargerResult> RunFleet(const TFleetJob& job, TFleetObserver& observer);

// How many chargers came out which way.
struct TFleetSummary {
  int ok = 0;
  int refused = 0;
  int notAnswering = 0;
  int failed = 0;

  bool AllOk() const { return refused + notAnswering + failed == 0; }
};
TFleetSummary Summarize(const std::vector<TFleetChargerResult>& results);
// "written", "refused", "not answering", "failed": how a charger came out of `operation`.
std::string FleetOutcomeWord(TFleetOperation operation, TFleetOutcome outcome);
// "14 written, 1 refused, 1 not answering": the chargers done, then the others
// that there are.
std::string SummaryText(TFleetOperation operation, const TFleetSummary& summary);
