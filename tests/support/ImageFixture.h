/*
 * Builds a test image from fixed plausible bytes. The image then picks its type record, takes the
 * phase count, refreshes its check bytes and marks itself valid. Callers can change the type and
 * the phase count.
 */
#pragma once

#include "model/Parameters.h"

// A valid image of a plausible charging program: every value inside the limits
// of its charger type, calibration 1.0, fresh check bytes.
inline TParameters ValidImage(int type = 1, int phases = 3) {
  TParameters image;
  auto& p = image.page;
  p[PageOffset::chargerType] = static_cast<std::uint8_t>(type);
  p[PageOffset::KiRaw] = 0x80;
  p[PageOffset::KuRaw] = 0x80;
  p[PageOffset::calibrationCheck] = 0xAC;
  p[PageOffset::battTempMin] = 100;
  p[PageOffset::battTempMax] = 130;
  p[PageOffset::restartVoltage] = 150;
  p[PageOffset::dropCompensation] = 10;
  p[PageOffset::minStartVoltage] = 80;
  p[PageOffset::maxVoltage] = 200;
  p[PageOffset::dischargeFrom] = 100;
  // Every phase slot up to kPhaseMax is filled, even past `phases`, so raising the phase count
  // later finds values already set.
  for (int k = 0; k < kPhaseMax; ++k) {
    p[PageOffset::phaseMaxVoltage + k] = 180;
    p[PageOffset::phaseMinCurrent + k] = 10;
    p[PageOffset::phaseMaxCurrent + k] = 40;
    p[PhaseOffset(k, PhaseByte::flags)] = 0x44;
    p[PhaseOffset(k, PhaseByte::switchCondition)] = 1;
    p[PhaseOffset(k, PhaseByte::timeLimit)] = 0x40;  // 8:00
    p[PhaseOffset(k, PhaseByte::timeLimit + 1)] = 0x38;
  }
  image.SelectTypeRecord();
  image.phaseCount = phases;
  // Check bytes are computed only after every byte is written, so they cover the final page.
  image.UpdateChecks();
  image.valid = 1;
  return image;
}
