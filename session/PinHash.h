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
// The most a check may ask of a service PC: 4 passes over 256 MiB.
inline constexpr TPinCost kMaximalPinCost{4, 256u * 1024u * 1024u};

// Costs from the minimal up to the maximal one are accepted; a stored hash
// asking for more is never computed.
bool IsPinCostAllowed(TPinCost cost);

// The stored form of `pin` with a fresh random salt; empty text for an empty
// PIN. Nothing when the cost is not allowed or the hash cannot be computed.
std::optional<std::string> HashPin(std::string_view pin, TPinCost cost);

enum class TPinVerdict {
  matches,
  wrong,
  unchecked,  // the stored hash asks for a cost out of range, or the hash could not be computed
};

struct TPinCheck {
  TPinVerdict verdict = TPinVerdict::wrong;
  std::string whyUnchecked;  // for TPinVerdict::unchecked: why, for the person
};

// Whether `typed` is the PIN stored as `stored`. An empty stored PIN matches
// only empty text; a stored text that is not the form above (such as the "0" of
// a damaged line) matches nothing. The hashes are compared in constant time.
TPinCheck CheckPin(std::string_view typed, std::string_view stored);
bool PinMatches(std::string_view typed, std::string_view stored);

// What a stored PIN line holds, as the configuration shows it.
enum class TStoredPin { none, hash, damaged };
TStoredPin StoredPinKind(std::string_view stored);
