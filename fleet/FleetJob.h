#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/FieldChange.h"
#include "base/NumberFormat.h"
#include "link/Protocol.h"
#include "model/Parameters.h"
#include "session/Access.h"
#include "session/Configuration.h"

// What every charger of a fleet has done to it.
enum class TFleetOperation {
  info,    // connect and identify
  read,    // read the parameters and save them, one file per charger
  write,   // write one set to every charger
  review,  // what a write of the set would change on each charger, nothing written
};

// One job for many chargers, each on its own port: what a single command on one
// charger is given, once for all of them. The rights of the operation are
// checked, and every question of the whole fleet answered, before it starts.
struct TFleetJob {
  TFleetOperation operation = TFleetOperation::info;
  std::vector<std::string> ports;
  TConfiguration configuration;
  TAccess access;               // as the PIN gave it
  std::string sharedFilesDir;   // the template and the shipped sets
  std::string historyLocation;  // see TSession::KeepHistory
  int retries = kDefaultTransferRetries;
  TNumberFormat format{".", ","};
  // write, review: the set, opened and limit-checked once for the fleet.
  std::optional<TParameters> set;
  std::string setName;
  // read: the folder that gets one file per charger, named by serial number.
  std::string folder;
};

// How a charger of the fleet came out.
enum class TFleetOutcome {
  ok,
  refused,       // the checks of the single command refused it, or a question it would ask
  notAnswering,  // the port could not be opened, or no charger answered on it
  failed,        // the transfer failed on the line
};

// "ok", "refused" or "failed" (not answering is a failure).
const char* FleetResultName(TFleetOutcome outcome);

struct TFleetChargerResult {
  std::string port;
  // The connected charger's, once it was identified.
  std::optional<unsigned> serial;
  std::optional<int> chargerType;  // type index
  std::string firmware;            // "2.06 (3.0)"; empty until known
  TFleetOutcome outcome = TFleetOutcome::failed;
  // What the charger's commands said, one message a line; what a command
  // that succeeded says of itself comes last.
  std::string message;
  std::string file;                      // read: the file saved
  std::optional<TChangeReview> changes;  // review: what a write would change
  double seconds = 0;
  int retries = 0;  // blocks the line spoiled and the transfers repeated
};

// A transfer under way on one charger: `done` of `total` progress steps (a
// step a byte and pass) of the transfer named by `caption`.
struct TFleetProgress {
  int done = 0;
  int total = 0;
  std::string caption;
};
