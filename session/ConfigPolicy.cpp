#include "session/ConfigPolicy.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/AtomicFile.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#define BATLINK_POSIX_FILES 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr char kPolicyFile[] = "policy";
constexpr char kTrustedKeysFolder[] = "trusted-keys";
constexpr char kRequireSigned[] = "require-signed-configuration";
constexpr std::size_t kMaxKeyFileBytes = 4096;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether only `administrator` may change what is at `path`.
bool OnlyAdministratorWrites(const fs::path& path, unsigned administrator) {
#ifdef BATLINK_POSIX_FILES
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_uid == administrator &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
  (void)path;
  (void)administrator;
  return true;  // left to the folder's access control lists
#endif
}

bool RequiresSigned(const fs::path& file) {
  std::error_code error;
  if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return false;
  // There, or hidden from this user: what cannot be read is taken strictly.
  std::ifstream in(file);
  if (!in) return true;
  for (std::string line; std::getline(in, line);)
    if (Trimmed(line) == kRequireSigned) return true;
  return in.bad();
}

std::vector<TPublicKey> TrustedKeys(const fs::path& folder, unsigned administrator) {
  std::vector<TPublicKey> keys;
  if (!OnlyAdministratorWrites(folder, administrator)) return keys;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".pub" || !entry.is_regular_file(error) ||
        !OnlyAdministratorWrites(path, administrator))
      continue;
    if (const auto bytes = ReadSmallFile(path.string(), kMaxKeyFileBytes))
      if (const auto key = ReadPublicKeyText(std::string(bytes->begin(), bytes->end())))
        keys.push_back(*key);
  }
  return keys;
}

}  // namespace

bool TConfigPolicy::Trusts(const TPublicKey& key) const {
  return std::find(trustedKeys.begin(), trustedKeys.end(), key) != trustedKeys.end();
}

TConfigPolicy TConfigPolicy::Load(const fs::path& root, unsigned administrator) {
  TConfigPolicy policy;
  policy.requireSigned = RequiresSigned(root / kPolicyFile);
  policy.trustedKeys = TrustedKeys(root / kTrustedKeysFolder, administrator);
  return policy;
}

TConfigPolicy SystemConfigPolicy() {
  return TConfigPolicy::Load(kSystemPolicyRoot, 0);
}
