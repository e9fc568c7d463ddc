#pragma once

#include <cstdint>
#include <optional>
#include <random>

// Damage to the bytes a charger sends back, drawn from a seeded generator so that
// a fault campaign repeats byte for byte with the same seed.
class TAnswerFaults {
 public:
  explicit TAnswerFaults(std::uint32_t seed = 1) : generator_(seed) {}

  double dropProbability = 0;     // 0..1, a byte is lost
  double corruptProbability = 0;  // 0..1, a byte arrives XORed with a non-zero value
  double flipProbability = 0;     // 0..1, one bit of a byte arrives inverted (line noise)

  // The byte as it arrives, or nothing when it is lost.
  std::optional<std::uint8_t> Pass(std::uint8_t byte);

 private:
  std::mt19937 generator_;
};
