/*
 * Hashes and checks PINs with libsodium's Argon2id, in the one-line text form the header
 * describes. HashPin draws a random salt, derives a 32-byte hash through Derive, and joins cost,
 * salt and hash into text. PinMatches parses that text back with ParseStoredPin, which refuses
 * anything not in the exact form, then derives again with the stored salt and cost. sodium_init
 * runs lazily, once, through SodiumReady before any hashing.
 */
#include "app/session/PinHash.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <vector>

namespace {

// The header's cost constants are checked at compile time against libsodium's own values.
static_assert(kInteractivePinCost.opsLimit == crypto_pwhash_OPSLIMIT_INTERACTIVE);
static_assert(kInteractivePinCost.memLimit == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(kMinimalPinCost.opsLimit == crypto_pwhash_OPSLIMIT_MIN);
static_assert(kMinimalPinCost.memLimit == crypto_pwhash_MEMLIMIT_MIN);

constexpr std::string_view kPrefix = "$a2id$";
constexpr char kSeparator = '$';
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kHashBytes = 32;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

using TSalt = std::array<unsigned char, kSaltBytes>;
using THash = std::array<unsigned char, kHashBytes>;

bool SodiumReady() {
  // A function-local static runs sodium_init once, with thread-safe initialisation by the language
  // rules. A return of 1 (already initialised) also counts as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

struct TStoredPin {
  TPinCost cost;
  TSalt salt;
  THash hash;
};

std::string Base64(const unsigned char* bytes, std::size_t size) {
  std::vector<char> text(sodium_base64_encoded_len(size, kBase64));
  sodium_bin2base64(text.data(), text.size(), bytes, size, kBase64);
  // sodium_base64_encoded_len counts the terminating NUL, so the vector's data reads as a C
  // string.
  return text.data();
}

// Exactly `size` bytes in canonical base64, nothing else.
bool ReadBase64(std::string_view text, unsigned char* bytes, std::size_t size) {
  std::size_t length = 0;
  const char* end = nullptr;
  // Decoding must yield exactly `size` bytes and end at the end of the text. No characters are
  // ignored, so trailing or stray characters fail.
  return !text.empty() &&
         sodium_base642bin(bytes, size, text.data(), text.size(), nullptr, &length, &end,
                           kBase64) == 0 &&
         length == size && end == text.data() + text.size();
}

// A decimal number of plain digits without leading zeros.
template <typename T>
bool ReadDecimal(std::string_view text, T& value) {
  // Leading zeros are refused, so each number has a single spelling. from_chars refuses a sign for
  // these unsigned types and must consume every character, so "12x" fails.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits off the text up to the next separator.
std::string_view NextPart(std::string_view& rest) {
  const auto cut = rest.find(kSeparator);
  const auto part = rest.substr(0, cut);
  // With no separator left, the rest becomes empty, so any later part reads as empty and fails its
  // check.
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return part;
}

std::optional<TStoredPin> ParseStoredPin(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  // Everything after the third separator is taken as the hash. An extra '$' therefore lands inside
  // the hash text and fails base64 decoding.
  const auto ops = NextPart(text), mem = NextPart(text), salt = NextPart(text);
  const auto hash = text;
  TStoredPin stored{};
  std::size_t memKiB = 0;
  // The KiB count is bounded before it is multiplied by 1024, so the product cannot overflow
  // size_t.
  if (!ReadDecimal(ops, stored.cost.opsLimit) || !ReadDecimal(mem, memKiB) ||
      memKiB > crypto_pwhash_MEMLIMIT_SENSITIVE / 1024)
    return std::nullopt;
  stored.cost.memLimit = memKiB * 1024;
  if (!IsPinCostAllowed(stored.cost) || !ReadBase64(salt, stored.salt.data(), kSaltBytes) ||
      !ReadBase64(hash, stored.hash.data(), kHashBytes))
    return std::nullopt;
  return stored;
}

bool Derive(std::string_view pin, const TSalt& salt, TPinCost cost, THash& out) {
  // A non-null pointer also for empty text.
  const char* data = pin.empty() ? "" : pin.data();
  // Derive fails when sodium cannot start or crypto_pwhash fails, for instance when the memory
  // cannot be had.
  return SodiumReady() &&
         crypto_pwhash(out.data(), out.size(), data, pin.size(), salt.data(), cost.opsLimit,
                       cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

bool IsPinCostAllowed(TPinCost cost) {
  // The memory limit must be a whole number of KiB because the stored form keeps KiB; for example,
  // 64 MiB is written as 65536.
  return cost.opsLimit >= crypto_pwhash_OPSLIMIT_MIN &&
         cost.opsLimit <= crypto_pwhash_OPSLIMIT_SENSITIVE &&
         cost.memLimit >= crypto_pwhash_MEMLIMIT_MIN &&
         cost.memLimit <= crypto_pwhash_MEMLIMIT_SENSITIVE && cost.memLimit % 1024 == 0;
}

std::optional<std::string> HashPin(std::string_view pin, TPinCost cost) {
  // An empty PIN is stored as empty text without hashing; PinMatches pairs that only with an empty
  // typed PIN.
  if (pin.empty()) return std::string();
  if (!IsPinCostAllowed(cost) || !SodiumReady()) return std::nullopt;
  TSalt salt;
  randombytes_buf(salt.data(), salt.size());
  THash hash;
  if (!Derive(pin, salt, cost, hash)) return std::nullopt;
  std::string text(kPrefix);
  text += std::to_string(cost.opsLimit) + kSeparator + std::to_string(cost.memLimit / 1024) +
          kSeparator + Base64(salt.data(), salt.size()) + kSeparator +
          Base64(hash.data(), hash.size());
  // The raw hash is wiped once encoded; the returned text still carries it in base64.
  sodium_memzero(hash.data(), hash.size());
  return text;
}

bool PinMatches(std::string_view typed, std::string_view stored) {
  if (stored.empty()) return typed.empty();
  const auto parsed = ParseStoredPin(stored);
  if (!parsed) return false;
  THash derived;
  // sodium_memcmp compares in constant time, and a failed derivation counts as no match. The
  // derived bytes are wiped whatever the outcome.
  const bool matches = Derive(typed, parsed->salt, parsed->cost, derived) &&
                       sodium_memcmp(derived.data(), parsed->hash.data(), kHashBytes) == 0;
  sodium_memzero(derived.data(), derived.size());
  return matches;
}
