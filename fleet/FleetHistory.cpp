/*
 * Passes the history entries of every charger thread through one worker QThread that owns the
 * THistoryStore. Keep queues a pointer to a request on the caller's stack and blocks on the shared
 * condition variable until the worker marks it done. The worker keeps the store's message for the
 * current request. The destructor sets stopping and waits for the thread, which still drains the
 * queue before returning.
 */
#include "fleet/FleetHistory.h"

#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "history/HistoryStore.h"

namespace {

struct TRequest {
  // A reference is enough: Keep does not return until the request is done.
  const THistoryEntry& entry;
  std::optional<TMessage> said;
  bool done = false;
};

}  // namespace

struct TFleetHistory::TState {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<TRequest*> queue;
  bool stopping = false;
  std::unique_ptr<QThread> thread;
};

TFleetHistory::TFleetHistory(const std::string& location) : state_(std::make_unique<TState>()) {
  TState& state = *state_;
  state.thread.reset(QThread::create([&state, location] {
    TRequest* current = nullptr;
    THistoryStore store(HistoryFile(""), [&current](const TMessage& message) {
      // Only a message said while a request is current is kept; any other is dropped.
      if (current) current->said = message;
    });
    // A refusal is told when a set is kept, as by every other program.
    store.SetLocation(location);
    std::unique_lock hold(state.lock);
    while (true) {
      state.changed.wait(hold, [&state] { return state.stopping || !state.queue.empty(); });
      if (state.queue.empty()) return;
      current = state.queue.front();
      state.queue.pop_front();
      // Unlocked while storing, so other chargers can queue their entries meanwhile.
      hold.unlock();
      store.Keep(current->entry);
      hold.lock();
      current->done = true;
      current = nullptr;
      // All waiters are woken, because callers waiting on different requests share this one
      // variable.
      state.changed.notify_all();
    }
  }));
  state.thread->start();
}

TFleetHistory::~TFleetHistory() {
  {
    const std::lock_guard hold(state_->lock);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->thread->wait();
}

std::optional<TMessage> TFleetHistory::Keep(const THistoryEntry& entry) {
  TRequest request{entry, {}, false};
  std::unique_lock hold(state_->lock);
  state_->queue.push_back(&request);
  state_->changed.notify_all();
  state_->changed.wait(hold, [&request] { return request.done; });
  return request.said;
}
