#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Ed25519 signatures of configuration files, so that an organisation's rights
// hold: a signed file carries two more lines after line 10, which readers that
// know only ten lines never look at:
//   line 11  "ed25519 " base64(32-byte public key)
//   line 12  base64(64-byte signature of every file byte up to the end of line 11)
// (base64 of the original alphabet without padding, framed as every line is).

using TKeyBytes = std::array<unsigned char, 32>;

struct TPublicKey {
  TKeyBytes bytes{};
  bool operator==(const TPublicKey&) const = default;
};

// A signing key: the public key and the secret seed it comes from.
struct TSigningKey {
  TPublicKey publicKey;
  TKeyBytes seed{};
};

// A fresh key pair from the system's random source; nothing when libsodium
// cannot start.
std::optional<TSigningKey> MakeSigningKey();

// The key files: "ed25519 BASE64\n" for the public key, "ed25519-secret
// BASE64\n" for the seed. Reading takes one such line, a final line feed and
// surrounding blanks allowed, nothing else.
std::string PublicKeyText(const TPublicKey& key);
std::string SigningKeyText(const TSigningKey& key);
std::optional<TPublicKey> ReadPublicKeyText(std::string_view text);
std::optional<TSigningKey> ReadSigningKeyText(std::string_view text);

// A short name of a public key for people: 16 hex digits of its BLAKE2b hash.
std::string KeyFingerprint(const TPublicKey& key);

// The encoded lines 11 and 12 that sign `lines1To10`, the encoded file up to
// the end of line 10.
std::string SignatureLines(std::string_view lines1To10, const TSigningKey& key);

struct TSignature {
  enum class State {
    none,     // nothing after line 10
    valid,    // lines 11 and 12 sign the file with `key`
    damaged,  // something after line 10 that is not a valid signature
  };
  State state = State::none;
  std::optional<TPublicKey> key;  // for a valid signature

  bool operator==(const TSignature&) const = default;
};

// The signature of a file whose lines 1 to 10 take its first `lines1To10End`
// bytes (as the line reader found them).
TSignature CheckSignature(std::string_view fileBytes, std::size_t lines1To10End);
