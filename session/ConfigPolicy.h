#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "session/ConfigSignature.h"

// Where the administrator of a computer sets the policy for configurations:
//   policy          lines; "require-signed-configuration" makes every program
//                   accept only configurations signed by a trusted key ("#"
//                   starts a comment, other lines are ignored)
//   trusted-keys/   public key files ("NAME.pub", as `config keygen` makes them)
// Only this fixed place counts: never the install folder or the environment.
inline constexpr char kSystemPolicyRoot[] = "/etc/batlink";

struct TConfigPolicy {
  bool requireSigned = false;
  std::vector<TPublicKey> trustedKeys;

  bool Trusts(const TPublicKey& key) const;

  // The policy under `root`. A policy file that is there but cannot be read,
  // or that this user may not even look for, requires signatures. A key counts only when its file
  // and the key folder belong to `administrator` (a user id) and no one else may change them.
  static TConfigPolicy Load(const std::filesystem::path& root, unsigned administrator);
};

// The policy of this computer: kSystemPolicyRoot, administered by root.
TConfigPolicy SystemConfigPolicy();
