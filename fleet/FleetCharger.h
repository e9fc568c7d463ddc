#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

#include "fleet/FleetFolder.h"
#include "fleet/FleetJob.h"

// What the chargers of one fleet share: the history, kept one entry at a
// time, and the folder of a read.
struct TFleetCommons {
  std::mutex historyLock;
  TFleetFolder folder;
};

// The job done to the charger on port `index`, on the calling thread, which
// makes and ends every object of its session: its port, its link and its
// connection to the history belong to that thread alone.
TFleetChargerResult RunFleetCharger(const TFleetJob& job, std::size_t index, TFleetCommons& commons,
                                    const std::function<void(const TFleetProgress&)>& progress);
