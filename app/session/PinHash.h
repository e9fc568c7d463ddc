#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The PIN is kept only as a salted Argon2id hash in a form that fits one
// configuration line:
//   "$a2id$" opslimit "$" memlimit-in-KiB "$" base64(16-byte salt) "$" base64(32-byte hash)
// (decimal numbers without leading zeros, base64 of the original alphabet
// without padding). An empty PIN is stored as empty text.

struct TPinCost {
  unsigned long long opsLimit;
  std::size_t memLimit;  // bytes, a whole number of KiB
};

// libsodium's interactive cost: what installations get.
inline constexpr TPinCost kInteractivePinCost{2, 64u * 1024u * 1024u};
// The lowest cost Argon2id accepts: for tests only.
inline constexpr TPinCost kMinimalPinCost{1, 8u * 1024u};

// Costs from the minimal up to libsodium's "sensitive" cost (4 passes, 1 GiB)
// are accepted; a stored hash asking for more never matches.
bool IsPinCostAllowed(TPinCost cost);

// The stored form of `pin` with a fresh random salt; empty text for an empty
// PIN. Nothing when the cost is not allowed or the hash cannot be computed.
std::optional<std::string> HashPin(std::string_view pin, TPinCost cost);

// Whether `typed` is the PIN stored as `stored`. An empty stored PIN matches
// only empty text; a stored text that is not the form above (such as the "0" of
// a damaged line) matches nothing. The hashes are compared in constant time.
bool PinMatches(std::string_view typed, std::string_view stored);
