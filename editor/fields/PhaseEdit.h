#pragma once

#include "model/Parameters.h"

// "Insert charging phase": the phase of grid column `column` (1..phaseCount) is
// duplicated into a new column to its right. Nothing with five phases. True when
// the page changed shape, which marks the set as modified.
bool InsertChargingPhase(TParameters& image, int column);

// "Delete charging phase": the phase of `column` is removed and the phases to its
// right move left. Nothing with one phase. True, and the set marked as modified,
// when a phase was removed.
bool DeleteChargingPhase(TParameters& image, int column);
