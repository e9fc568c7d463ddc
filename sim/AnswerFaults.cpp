#include "sim/AnswerFaults.h"

std::optional<std::uint8_t> TAnswerFaults::Pass(std::uint8_t byte) {
  // Both chances are drawn for every byte, so the faults of a seed do not shift
  // when only one probability changes.
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const bool lost = chance(generator_) < dropProbability;
  const bool damaged = chance(generator_) < corruptProbability;
  if (lost) return std::nullopt;
  if (!damaged) return byte;
  std::uniform_int_distribution<int> damage(1, 255);
  return static_cast<std::uint8_t>(byte ^ damage(generator_));
}
