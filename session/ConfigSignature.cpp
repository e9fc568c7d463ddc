#include "session/ConfigSignature.h"

#include <sodium.h>

#include <cstdio>

#include "session/ConfigLines.h"
#include "session/Sodium.h"

namespace {

constexpr int kKeyLine = 11;
constexpr int kSignatureLine = 12;
constexpr std::string_view kPublicPrefix = "ed25519 ";
constexpr std::string_view kSecretPrefix = "ed25519-secret ";

using TSignatureBytes = std::array<unsigned char, crypto_sign_BYTES>;
using TSecretKey = std::array<unsigned char, crypto_sign_SECRETKEYBYTES>;

// These asserts let one 32-byte type hold both a public key and a seed.
static_assert(crypto_sign_PUBLICKEYBYTES == sizeof(TKeyBytes));
static_assert(crypto_sign_SEEDBYTES == sizeof(TKeyBytes));

std::string_view Trimmed(std::string_view text) {
  // Unlike the policy file's trimming, this also drops '\n', so a key file's final line feed is
  // accepted.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The key bytes of "PREFIX BASE64"; nothing for any other text.
std::optional<TKeyBytes> ReadKeyLine(std::string_view text, std::string_view prefix) {
  text = Trimmed(text);
  if (!text.starts_with(prefix)) return std::nullopt;
  TKeyBytes bytes;
  if (!ReadBase64(text.substr(prefix.size()), bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

std::string KeyLineText(const TPublicKey& key) {
  return std::string(kPublicPrefix) + Base64(key.bytes.data(), key.bytes.size());
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::optional<TSigningKey> MakeSigningKey() {
  if (!SodiumReady()) return std::nullopt;
  TSigningKey key;
  // Only the seed is kept. The public key is derived from it, and the full secret key is wiped at
  // once.
  randombytes_buf(key.seed.data(), key.seed.size());
  TSecretKey secret;
  crypto_sign_seed_keypair(key.publicKey.bytes.data(), secret.data(), key.seed.data());
  sodium_memzero(secret.data(), secret.size());
  return key;
}

std::string PublicKeyText(const TPublicKey& key) {
  return KeyLineText(key) + '\n';
}

std::string SigningKeyText(const TSigningKey& key) {
  return std::string(kSecretPrefix) + Base64(key.seed.data(), key.seed.size()) + '\n';
}

std::optional<TPublicKey> ReadPublicKeyText(std::string_view text) {
  const auto bytes = ReadKeyLine(text, kPublicPrefix);
  if (!bytes) return std::nullopt;
  return TPublicKey{*bytes};
}

std::optional<TSigningKey> ReadSigningKeyText(std::string_view text) {
  const auto seed = ReadKeyLine(text, kSecretPrefix);
  if (!seed || !SodiumReady()) return std::nullopt;
  TSigningKey key;
  key.seed = *seed;
  TSecretKey secret;
  crypto_sign_seed_keypair(key.publicKey.bytes.data(), secret.data(), key.seed.data());
  sodium_memzero(secret.data(), secret.size());
  return key;
}

std::string KeyFingerprint(const TPublicKey& key) {
  std::array<unsigned char, 8> hash;
  // An unkeyed 8-byte BLAKE2b hash, with each byte printed as two hex digits, gives 16 characters.
  crypto_generichash(hash.data(), hash.size(), key.bytes.data(), key.bytes.size(), nullptr, 0);
  std::string text;
  char digits[3];
  for (const unsigned char byte : hash) {
    // Three bytes hold the two hex digits and the terminator.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::string SignatureLines(std::string_view lines1To10, const TSigningKey& key) {
  const std::string keyLine = EncodeConfigLine(kKeyLine, KeyLineText(key.publicKey));
  const std::string signedBytes = std::string(lines1To10) + keyLine;
  TKeyBytes publicKey;
  TSecretKey secret;
  TSignatureBytes signature;
  crypto_sign_seed_keypair(publicKey.data(), secret.data(), key.seed.data());
  crypto_sign_detached(signature.data(), nullptr, Bytes(signedBytes), signedBytes.size(),
                       secret.data());
  sodium_memzero(secret.data(), secret.size());
  return keyLine + EncodeConfigLine(kSignatureLine, Base64(signature.data(), signature.size()));
}

TSignature CheckSignature(std::string_view fileBytes, std::size_t lines1To10End) {
  const std::string_view rest = fileBytes.substr(lines1To10End);
  if (rest.empty()) return {};
  const TSignature damaged{TSignature::State::damaged, std::nullopt};
  TConfigLineReader lines(rest, kKeyLine);
  const auto key = ReadPublicKeyText(lines.ReadLine());
  const std::size_t signedEnd = lines1To10End + lines.Consumed();
  TSignatureBytes signature;
  // A garbled key line reads as "0", which lacks the prefix, so it counts as damaged rather than
  // none.
  if (!key || !ReadBase64(lines.ReadLine(), signature.data(), signature.size()) || !SodiumReady())
    return damaged;
  // The signature is verified over the file bytes as stored, not over re-encoded text.
  if (crypto_sign_verify_detached(signature.data(), Bytes(fileBytes), signedEnd,
                                  key->bytes.data()) != 0)
    return damaged;
  return {TSignature::State::valid, key};
}
