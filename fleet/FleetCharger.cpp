#include "fleet/FleetCharger.h"

#include <chrono>

#include "commands/ChargerCommands.h"
#include "fleet/FleetUi.h"
#include "link/NamedPort.h"
#include "model/ChargerTypes.h"
#include "model/Firmware.h"
#include "reports/CounterReport.h"
#include "session/Session.h"

namespace {

// The window as one charger's commands see it: nothing shown, what succeeded kept.
class TFleetHost : public TCommandHost {
 public:
  void CommandSucceeded(const std::string& what) override { succeeded = what; }

  std::string succeeded;
};

// The fleet's history as one charger's commands keep their sets in it: what
// the history says of an entry is said to that charger.
class TChargerHistory : public THistorySink {
 public:
  TChargerHistory(TFleetHistory& history, TUserInterface& ui) : history_(history), ui_(ui) {}
  void Keep(const THistoryEntry& entry) override {
    if (const auto said = history_.Keep(entry)) ui_.ShowMessage(*said);
  }

 private:
  TFleetHistory& history_;
  TUserInterface& ui_;
};

// The serial number of the charger whose set the image holds.
unsigned PageSerial(const TParameters& image) {
  return image.page[PageOffset::serialNumber] * 256u + image.page[PageOffset::serialNumber + 1];
}

// The operation itself, once the charger is connected: true when done.
bool Operate(const TFleetJob& job, TSession& session, TFleetUi& ui, TFleetCommons& commons,
             TFleetChargerResult& result) {
  TParameters& image = session.image;
  switch (job.operation) {
    case TFleetOperation::info: session.Commands().ReadFirmwareRevision(); return true;
    case TFleetOperation::read: {
      session.Commands().ReadParametersAndShow();
      if (!image.valid) return false;
      const std::string path = commons.folder.Reserve(SerialText(PageSerial(image)));
      ui.chosenFiles = {path};
      if (!session.Files().SaveAs()) return false;
      result.file = session.Files().savedPath;
      return true;
    }
    case TFleetOperation::write: return session.Commands().WriteParametersToCharger();
    case TFleetOperation::review: {
      result.changes = session.Commands().ReviewWrite();
      // Why the write would be refused is the charger's message.
      if (result.changes && result.changes->refused)
        ui.ShowMessage({result.changes->title, result.changes->text});
      return result.changes && !result.changes->refused;
    }
  }
  return false;
}

TFleetOutcome OutcomeOf(bool done, const TFleetUi& ui) {
  if (done) return TFleetOutcome::ok;
  if (ui.LineFailed()) return TFleetOutcome::failed;
  return TFleetOutcome::refused;
}

}  // namespace

const char* FleetResultName(TFleetOutcome outcome) {
  switch (outcome) {
    case TFleetOutcome::ok: return "ok";
    case TFleetOutcome::refused: return "refused";
    default: return "failed";
  }
}

TFleetChargerResult RunFleetCharger(const TFleetJob& job, std::size_t index, TFleetCommons& commons,
                                    const std::function<void(const TFleetProgress&)>& progress) {
  const auto start = std::chrono::steady_clock::now();
  TFleetChargerResult result;
  result.port = job.ports[index];
  TFleetUi ui(job.operation == TFleetOperation::write, progress);
  TFleetHost host;
  TMonitorView view;
  TNamedPort port;
  TSession session(port, job.format, ui, host, view, job.configuration, job.sharedFilesDir);
  TChargerHistory history(commons.history, ui);
  session.Commands().SetHistory(&history);
  session.SetAccess(job.access);
  session.SetTransferRetries(job.retries);

  // The set on show has its checks brought up to date when it is saved or
  // written, not at each edit or limit: each charger takes it as it is saved.
  std::optional<TParameters> set = job.set;
  if (set) set->UpdateChecks();
  const bool opened = !set || session.Files().OpenSet(*set, job.setName).loaded;
  const TConnectResult connection =
      opened ? session.Connect(result.port) : TConnectResult{false, {}, {}};
  if (connection.refusal) ui.ShowMessage(*connection.refusal);
  if (!connection.failure.empty()) ui.ShowMessage({"", connection.failure});
  if (!opened || connection.refusal) {
    result.outcome = TFleetOutcome::refused;
  } else if (!connection.connected) {
    result.outcome = TFleetOutcome::notAnswering;
  } else {
    result.outcome = OutcomeOf(Operate(job, session, ui, commons, result), ui);
    result.retries = session.Link().Repeats();
  }
  if (connection.connected) {
    result.serial = session.State().rememberedSerial;
    result.chargerType = session.State().lastReadType;
  }
  if (connection.connected || connection.refusal)
    result.firmware = FirmwareVersionText(session.image);
  result.message = ui.Said();
  if (result.outcome == TFleetOutcome::ok && !host.succeeded.empty())
    result.message += (result.message.empty() ? "" : "\n") + host.succeeded;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}
