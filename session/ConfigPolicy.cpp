/*
 * Loads the configuration policy from a fixed root folder. ReadPolicyFile looks for the policy
 * file, and ReadPolicyText parses its lines into a TConfigPolicy. An unreadable file or a line it
 * does not understand switches requireSigned on and records a problem. TrustedKeys collects public
 * keys from ".pub" files, but only where the folder and each file pass the ownership check.
 * Description renders the result for people, and Trusts tests whether a key is in the collected
 * list.
 */
#include "session/ConfigPolicy.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/NumberFormat.h"
#include "session/Access.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
// Enables the lstat ownership checks; on other platforms OnlyAdministratorWrites always returns
// true.
#define BATLINK_POSIX_FILES 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr char kPolicyFile[] = "policy";
constexpr char kTrustedKeysFolder[] = "trusted-keys";
constexpr char kRequireSigned[] = "require-signed-configuration";
constexpr char kRequireExpiry[] = "require-expiry";
constexpr char kMinimumPinDigits[] = "minimum-pin-digits";
constexpr std::size_t kMaxKeyFileBytes = 4096;
constexpr std::size_t kMaxPolicyFileBytes = 64 * 1024;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether only `administrator` may change what is at `path`.
bool OnlyAdministratorWrites(const fs::path& path, unsigned administrator) {
#ifdef BATLINK_POSIX_FILES
  // lstat judges a symlink by its own owner and mode, not its target's. A path that cannot be
  // examined fails the check, and so does a group- or other-writable mode such as 0664.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_uid == administrator &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
  (void)path;
  (void)administrator;
  return true;  // left to the folder's access control lists
#endif
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// The number of "minimum-pin-digits N"; nothing for another line or a number
// that is no PIN length.
std::optional<int> MinimumPinDigits(std::string_view line) {
  constexpr std::string_view kName = kMinimumPinDigits;
  // The name must be followed by a space or tab, so "minimum-pin-digits8" and the bare name are
  // rejected. "minimum-pin-digits 20" also gives nothing, and the caller then treats it as an
  // unknown line.
  if (!line.starts_with(kName) || line.size() == kName.size() ||
      (line[kName.size()] != ' ' && line[kName.size()] != '\t'))
    return std::nullopt;
  const auto digits = ReadWholeNumber(Trimmed(line.substr(kName.size())));
  if (!digits || *digits < 1 || *digits > static_cast<int>(kMaxPinDigits)) return std::nullopt;
  return *digits;
}

void ReadPolicyFile(const fs::path& file, TConfigPolicy& policy) {
  policy.file = file.string();
  std::error_code error;
  // Any error other than absence reports a type other than not_found, so a file this user may not
  // look at still counts as there.
  const auto type = fs::symlink_status(file, error).type();
  if (type == fs::file_type::not_found) return;
  policy.fileThere = true;
  // There, or hidden from this user: what cannot be read is taken strictly.
  const auto text = ReadFileStart(file.string(), kMaxPolicyFileBytes);
  if (!text) {
    policy.requireSigned = true;
    policy.problems.push_back("it cannot be read as a file: signatures are required");
    return;
  }
  ReadPolicyText(*text, policy);
}

}  // namespace

void ReadPolicyText(std::string_view text, TConfigPolicy& policy) {
  // The UTF-8 byte order mark an editor may add is dropped, so the first rule still matches.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  while (!text.empty()) {
    // Every physical line is counted, blank and comment lines included, so problem messages match
    // an editor's line numbers.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no line feed is still read, and a final line feed ends the loop without an
    // extra empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The comment is cut before trimming, so "require-expiry  # note" reads as "require-expiry".
    // Trimmed also drops '\r', so CRLF files work.
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::string rule = Lowered(line);
    if (rule == kRequireSigned) {
      policy.requireSigned = true;
    } else if (rule == kRequireExpiry) {
      // Sets both flags, so requireExpiry never holds without requireSigned.
      policy.requireSigned = policy.requireExpiry = true;
    } else if (const auto digits = MinimumPinDigits(rule)) {
      // A later minimum-pin-digits line overrides an earlier one.
      policy.minimumPinDigits = *digits;
    } else {
      policy.requireSigned = true;
      policy.problems.push_back("line " + std::to_string(number) +
                                " is not understood: signatures are required");
    }
  }
}

namespace {

std::vector<TPublicKey> TrustedKeys(const fs::path& folder, unsigned administrator) {
  std::vector<TPublicKey> keys;
  // If the folder fails the check, no key is taken at all, even from files inside it that pass.
  if (!OnlyAdministratorWrites(folder, administrator)) return keys;
  std::error_code error;
  // The error_code overload yields an empty loop for a folder that cannot be opened, instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".pub" || !entry.is_regular_file(error) ||
        !OnlyAdministratorWrites(path, administrator))
      continue;
    // Files that are too large to read or not a single public key line are skipped silently.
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

std::string TConfigPolicy::Description() const {
  if (!fileThere) return "Policy: none (no " + file + "): any configuration is accepted\n";
  std::string text = "Policy: " + file + "\n";
  for (const std::string& problem : problems) text += "  " + problem + "\n";
  if (requireSigned)
    text += "  only configurations signed by a trusted key are accepted (" +
            std::to_string(trustedKeys.size()) + " trusted)\n";
  else
    text += "  any configuration is accepted\n";
  if (requireExpiry) text += "  a configuration needs a signed \"valid until\" date\n";
  text += "  a new PIN has at least " + std::to_string(minimumPinDigits) + " digits\n";
  return text;
}

TConfigPolicy TConfigPolicy::Load(const fs::path& root, unsigned administrator) {
  TConfigPolicy policy;
  ReadPolicyFile(root / kPolicyFile, policy);
  // Keys are loaded even when there is no policy file. Read consults them only when signatures are
  // required.
  policy.trustedKeys = TrustedKeys(root / kTrustedKeysFolder, administrator);
  return policy;
}

TConfigPolicy SystemConfigPolicy() {
  // User id 0 is root.
  return TConfigPolicy::Load(kSystemPolicyRoot, 0);
}
