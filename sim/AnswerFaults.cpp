#include "sim/AnswerFaults.h"

std::optional<std::uint8_t> TAnswerFaults::Pass(std::uint8_t byte) {
  // Every chance is drawn for every byte, so the faults of a seed do not shift
  // when only one probability changes.
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const bool lost = chance(generator_) < dropProbability;
  const bool damaged = chance(generator_) < corruptProbability;
  const bool flipped = chance(generator_) < flipProbability;
  if (lost) return std::nullopt;
  if (damaged) {
    std::uniform_int_distribution<int> damage(1, 255);
    byte ^= static_cast<std::uint8_t>(damage(generator_));
  }
  if (flipped) {
    std::uniform_int_distribution<int> bit(0, 7);
    byte ^= static_cast<std::uint8_t>(1u << bit(generator_));
  }
  return byte;
}
