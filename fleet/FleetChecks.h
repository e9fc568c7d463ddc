#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fleet/FleetJob.h"
#include "session/Locking.h"

// The operations of the single commands a fleet `operation` runs on each
// charger, whose rights it needs.
std::vector<TOperation> FleetOperations(TFleetOperation operation);

// Why the rights and the access refuse a fleet `operation` (every operation of
// the single commands it runs on each charger), or nothing when they allow it.
std::optional<std::string> FleetRefusal(TFleetOperation operation, int rights,
                                        const TAccess& access, const std::string& userNumber);

// The one question before a fleet write: the set, the ports, how many chargers.
std::string FleetWriteQuestion(const TParameters& set, const std::string& setName,
                               const std::vector<std::string>& ports);
