#pragma once

#include <cstddef>

#include "fleet/FleetJob.h"

// Whatever follows a fleet at work: the command line's lines, the window's
// table. Called on the chargers' own threads, one call at a time; `index` is
// the charger's place in the job's ports. Nothing here may block for long.
class TFleetObserver {
 public:
  virtual ~TFleetObserver() = default;
  virtual void Progress(std::size_t index, const TFleetProgress& progress) {
    (void)index;
    (void)progress;
  }
  virtual void Finished(std::size_t index, const TFleetChargerResult& result) {
    (void)index;
    (void)result;
  }
};
