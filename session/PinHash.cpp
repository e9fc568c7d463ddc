/*
 * Turns a PIN into a salted Argon2id line with libsodium and checks typed PINs against such a
 * line. HashPin draws a salt, derives the hash and writes the cost, salt and hash as one line of
 * text. CheckPin, PinMatches and StoredPinKind each read a line back through ParseStoredPin. They
 * judge its cost with IsPinCostAllowed before any hash is computed, so a damaged or too costly
 * line is never hashed.
 */
#include "session/PinHash.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <limits>

#include "session/Sodium.h"

namespace {

// Ties the header's cost constants to libsodium's own limits at compile time, so the maximal cost
// stays within what libsodium calls sensitive.
static_assert(kInteractivePinCost.opsLimit == crypto_pwhash_OPSLIMIT_INTERACTIVE);
static_assert(kInteractivePinCost.memLimit == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(kMinimalPinCost.opsLimit == crypto_pwhash_OPSLIMIT_MIN);
static_assert(kMinimalPinCost.memLimit == crypto_pwhash_MEMLIMIT_MIN);
static_assert(kMaximalPinCost.opsLimit <= crypto_pwhash_OPSLIMIT_SENSITIVE);
static_assert(kMaximalPinCost.memLimit <= crypto_pwhash_MEMLIMIT_SENSITIVE);

constexpr std::string_view kPrefix = "$a2id$";
constexpr char kSeparator = '$';
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kHashBytes = 32;

using TSalt = std::array<unsigned char, kSaltBytes>;
using THash = std::array<unsigned char, kHashBytes>;

// One parsed stored line, with the memory cost in bytes rather than the KiB the text carries.
struct TStoredHash {
  TPinCost cost;
  TSalt salt;
  THash hash;
};

// A decimal number of plain digits without leading zeros.
template <typename T>
bool ReadDecimal(std::string_view text, T& value) {
  // Rejects empty text and a leading zero such as "064", so each number has exactly one spelling;
  // a lone "0" passes here and is refused later by the cost range.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters such as "12x" fail because the parse must end at the text's end;
  // out-of-range values fail through the error code.
  return error == std::errc() && end == text.data() + text.size();
}

// Splits off the text up to the next separator.
std::string_view NextPart(std::string_view& rest) {
  const auto cut = rest.find(kSeparator);
  const auto part = rest.substr(0, cut);
  // Without a separator the whole rest is the part and the rest becomes empty, so missing fields
  // read as empty and then fail ReadDecimal or ReadBase64.
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return part;
}

// The stored form read, its cost not yet judged; nothing when it is not the form.
std::optional<TStoredHash> ParseStoredPin(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  const auto ops = NextPart(text), mem = NextPart(text), salt = NextPart(text);
  // The hash is everything after the third separator.
  const auto hash = text;
  TStoredHash stored{};
  std::size_t memKiB = 0;
  // The KiB bound keeps the multiplication below from overflowing; for "$a2id$2$65536$..." memKiB
  // is 65536 and memLimit becomes 67108864 bytes, the interactive cost.
  if (!ReadDecimal(ops, stored.cost.opsLimit) || !ReadDecimal(mem, memKiB) ||
      memKiB > std::numeric_limits<std::size_t>::max() / 1024 ||
      !ReadBase64(salt, stored.salt.data(), kSaltBytes) ||
      !ReadBase64(hash, stored.hash.data(), kHashBytes))
    return std::nullopt;
  stored.cost.memLimit = memKiB * 1024;
  return stored;
}

std::string MiB(std::size_t bytes) {
  // Rounds down: 67108864 bytes give "64 MiB".
  return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

bool Derive(std::string_view pin, const TSalt& salt, TPinCost cost, THash& out) {
  // A non-null pointer also for empty text.
  const char* data = pin.empty() ? "" : pin.data();
  // Fails when libsodium is not ready or when crypto_pwhash returns nonzero, for example when the
  // memory for the cost cannot be had.
  return SodiumReady() &&
         crypto_pwhash(out.data(), out.size(), data, pin.size(), salt.data(), cost.opsLimit,
                       cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

bool IsPinCostAllowed(TPinCost cost) {
  return cost.opsLimit >= kMinimalPinCost.opsLimit && cost.opsLimit <= kMaximalPinCost.opsLimit &&
         cost.memLimit >= kMinimalPinCost.memLimit && cost.memLimit <= kMaximalPinCost.memLimit &&
         cost.memLimit % 1024 == 0;
}

std::optional<std::string> HashPin(std::string_view pin, TPinCost cost) {
  // An empty PIN gives empty text, not nothing, and no hash is computed.
  if (pin.empty()) return std::string();
  if (!IsPinCostAllowed(cost) || !SodiumReady()) return std::nullopt;
  TSalt salt;
  // A fresh salt on each call, so hashing one PIN twice gives two different lines.
  randombytes_buf(salt.data(), salt.size());
  THash hash;
  if (!Derive(pin, salt, cost, hash)) return std::nullopt;
  std::string text(kPrefix);
  text += std::to_string(cost.opsLimit) + kSeparator + std::to_string(cost.memLimit / 1024) +
          kSeparator + Base64(salt.data(), salt.size()) + kSeparator +
          Base64(hash.data(), hash.size());
  // The derived bytes are wiped once they are encoded.
  sodium_memzero(hash.data(), hash.size());
  return text;
}

TPinCheck CheckPin(std::string_view typed, std::string_view stored) {
  // Empty stored text means no PIN, so only empty typed text matches.
  if (stored.empty()) return {typed.empty() ? TPinVerdict::matches : TPinVerdict::wrong, {}};
  const auto parsed = ParseStoredPin(stored);
  if (!parsed) return {TPinVerdict::wrong, {}};
  // This is checked before deriving, so a line asking for more than the maximal cost never spends
  // its memory or time.
  if (!IsPinCostAllowed(parsed->cost))
    return {TPinVerdict::unchecked,
            "the PIN in the configuration file asks for a cost this program does not compute (at "
            "most " +
                std::to_string(kMaximalPinCost.opsLimit) + " passes over " +
                MiB(kMaximalPinCost.memLimit) + ")"};
  THash derived;
  if (!Derive(typed, parsed->salt, parsed->cost, derived))
    return {TPinVerdict::unchecked,
            "the check needs " + MiB(parsed->cost.memLimit) + " of memory and could not run"};
  // sodium_memcmp takes the same time wherever the bytes differ.
  const bool matches = sodium_memcmp(derived.data(), parsed->hash.data(), kHashBytes) == 0;
  sodium_memzero(derived.data(), derived.size());
  return {matches ? TPinVerdict::matches : TPinVerdict::wrong, {}};
}

bool PinMatches(std::string_view typed, std::string_view stored) {
  return CheckPin(typed, stored).verdict == TPinVerdict::matches;
}

TStoredPin StoredPinKind(std::string_view stored) {
  if (stored.empty()) return TStoredPin::none;
  const auto parsed = ParseStoredPin(stored);
  // A line that parses but asks for a cost out of range counts as damaged, the same as one that
  // does not parse.
  return parsed && IsPinCostAllowed(parsed->cost) ? TStoredPin::hash : TStoredPin::damaged;
}
