#pragma once

#include <cstddef>
#include <functional>

#include "fleet/FleetFolder.h"
#include "fleet/FleetHistory.h"
#include "fleet/FleetJob.h"

// What the chargers of one fleet share: the history and the folder of a read.
struct TFleetCommons {
  TFleetHistory history;
  TFleetFolder folder;
};

// The job done to the charger on port `index`, on the calling thread, which
// makes and ends every object of its session: its port and its link belong to
// that thread alone.
TFleetChargerResult RunFleetCharger(const TFleetJob& job, std::size_t index, TFleetCommons& commons,
                                    const std::function<void(const TFleetProgress&)>& progress);
