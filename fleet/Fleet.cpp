/*
 * Runs one fleet job. Start makes one Qt thread per port, each running RunFleetCharger for its
 * index. Every thread reports through the shared observer under one mutex, so the observer is
 * called by one thread at a time. A finished charger's result goes into its slot and the count of
 * chargers still running falls; the last one wakes WaitFor. Wait joins the threads, which the
 * destructor also does, and Summarize and SummaryText turn the results into counts and a line of
 * text.
 */
#include "fleet/Fleet.h"

#include <QThread>
#include <condition_variable>
#include <mutex>

#include "fleet/FleetCharger.h"

struct TFleet::TShared {
  TShared(TFleetJob job_, TFleetObserver& observer_)
      : job(std::move(job_)),
        observer(observer_),
        commons{TFleetHistory(job.historyLocation), TFleetFolder(job.folder)} {}

  const TFleetJob job;
  TFleetObserver& observer;
  TFleetCommons commons;
  // There is one slot per port, sized before any thread starts, so no thread resizes it.
  std::vector<TFleetChargerResult> results;
  // Qt's own threads: the ports' socket notifiers work only in them.
  std::vector<std::unique_ptr<QThread>> threads;
  std::mutex lock;  // the observer's calls, `remaining`
  std::condition_variable done;
  std::size_t remaining = 0;
};

TFleet::TFleet(TFleetJob job, TFleetObserver& observer)
    : shared_(std::make_unique<TShared>(std::move(job), observer)) {}

TFleet::~TFleet() {
  Wait();
}

void TFleet::Start() {
  TShared& shared = *shared_;
  // A second Start does nothing while threads exist.
  if (!shared.threads.empty()) return;
  const std::size_t count = shared.job.ports.size();
  shared.results.resize(count);
  // With no ports, remaining is zero and WaitFor returns true at once.
  shared.remaining = count;
  for (std::size_t index = 0; index < count; ++index)
    shared.threads.emplace_back(QThread::create([&shared, index] {
      const auto progress = [&shared, index](const TFleetProgress& step) {
        const std::lock_guard hold(shared.lock);
        shared.observer.Progress(index, step);
      };
      TFleetChargerResult result = RunFleetCharger(shared.job, index, shared.commons, progress);
      const std::lock_guard hold(shared.lock);
      // The result is stored before Finished is called, and both happen under the lock, so the
      // observer finds it in place.
      shared.results[index] = std::move(result);
      shared.observer.Finished(index, shared.results[index]);
      if (--shared.remaining == 0) shared.done.notify_all();
    }));
  for (const auto& thread : shared.threads) thread->start();
}

bool TFleet::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock hold(shared_->lock);
  // Returns false when the timeout passes first; the predicate also guards against spurious
  // wakeups.
  return shared_->done.wait_for(hold, timeout, [this] { return shared_->remaining == 0; });
}

void TFleet::Wait() {
  for (const auto& thread : shared_->threads) thread->wait();
}

const std::vector<TFleetChargerResult>& TFleet::Results() const {
  return shared_->results;
}

std::vector<TFleetChargerResult> RunFleet(const TFleetJob& job, TFleetObserver& observer) {
  TFleet fleet(job, observer);
  fleet.Start();
  fleet.Wait();
  // The results are copied out before the fleet, and with it TShared, is destroyed.
  return fleet.Results();
}

TFleetSummary Summarize(const std::vector<TFleetChargerResult>& results) {
  TFleetSummary summary;
  for (const TFleetChargerResult& result : results) switch (result.outcome) {
      case TFleetOutcome::ok: ++summary.ok; break;
      case TFleetOutcome::refused: ++summary.refused; break;
      case TFleetOutcome::notAnswering: ++summary.notAnswering; break;
      case TFleetOutcome::failed: ++summary.failed; break;
    }
  return summary;
}

std::string FleetOutcomeWord(TFleetOperation operation, TFleetOutcome outcome) {
  switch (outcome) {
    case TFleetOutcome::ok:
      return operation == TFleetOperation::info    ? "identified"
             : operation == TFleetOperation::read  ? "read"
             : operation == TFleetOperation::write ? "written"
                                                   : "reviewed";
    case TFleetOutcome::refused: return "refused";
    case TFleetOutcome::notAnswering: return "not answering";
    case TFleetOutcome::failed: break;
  }
  return "failed";
}

std::string SummaryText(TFleetOperation operation, const TFleetSummary& summary) {
  std::string text =
      std::to_string(summary.ok) + " " + FleetOutcomeWord(operation, TFleetOutcome::ok);
  // Outcomes other than ok are added only when their count is above zero: on a write, 14 ok, 1
  // refused and no others give "14 written, 1 refused".
  const auto add = [&text, operation](int count, TFleetOutcome outcome) {
    if (count > 0)
      text += ", " + std::to_string(count) + " " + FleetOutcomeWord(operation, outcome);
  };
  add(summary.refused, TFleetOutcome::refused);
  add(summary.notAnswering, TFleetOutcome::notAnswering);
  add(summary.failed, TFleetOutcome::failed);
  return text;
}
