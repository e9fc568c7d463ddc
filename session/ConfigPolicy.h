#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "session/ConfigSignature.h"

// Where the administrator of a computer sets the policy for configurations:
//   policy          lines, "#" starting a comment, letter case not counted:
//                     require-signed-configuration  only configurations signed
//                                                   by a trusted key are accepted
//                     require-expiry                and only those whose signature
//                                                   covers a "valid until" date
//                     minimum-pin-digits N          config make refuses shorter PINs
//                   a line that is none of these makes the policy require
//                   signatures, so that a mistake never opens it
//   trusted-keys/   public key files ("NAME.pub", as `config keygen` makes them)
// Only this fixed place counts: never the install folder or the environment.
inline constexpr char kSystemPolicyRoot[] = "/etc/batlink";

// The shortest PIN config make accepts where the policy does not say. Existing
// configurations with shorter PINs keep working: only new ones are refused.
inline constexpr int kDefaultMinimumPinDigits = 4;

struct TConfigPolicy {
  bool requireSigned = false;
  bool requireExpiry = false;  // implies requireSigned
  int minimumPinDigits = kDefaultMinimumPinDigits;
  std::vector<TPublicKey> trustedKeys;
  std::string file;                   // the policy file looked at; empty: none
  bool fileThere = false;             // it is there (readable or not)
  std::vector<std::string> problems;  // why it is taken more strictly than it reads

  bool Trusts(const TPublicKey& key) const;
  // What the policy is, for people: one line per rule, the file first.
  std::string Description() const;

  // The policy under `root`. A policy file that is there but cannot be read,
  // that is no regular file, or that this user may not even look for, requires
  // signatures. A key counts only when its file and the key folder belong to
  // `administrator` (a user id) and no one else may change them.
  static TConfigPolicy Load(const std::filesystem::path& root, unsigned administrator);
};

// Reads the text of a policy file into `policy`.
void ReadPolicyText(std::string_view text, TConfigPolicy& policy);

// The policy of this computer: kSystemPolicyRoot, administered by root.
TConfigPolicy SystemConfigPolicy();
