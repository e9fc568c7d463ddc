#include <array>
#include <filesystem>

#include "base/AtomicFile.h"
#include "session/Access.h"
#include "session/ConfigLines.h"
#include "session/Configuration.h"

namespace {

bool IsDecimalText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Why a line of text would not read back as itself.
std::optional<std::string> CheckLine(std::string_view name, std::string_view text) {
  if (text.find('\n') != std::string_view::npos)
    return std::string(name) + " must not contain a line feed";
  // The reader needs the line feed within 99 bytes, so text may have at most 98 bytes; 98 bytes
  // plus the line feed is 99.
  if (text.size() >= kMaxLineBytes)
    return std::string(name) + " is longer than " + std::to_string(kMaxLineBytes - 1) + " bytes";
  return std::nullopt;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line;
}

std::string EncodeFile(const TConfigValues& values, const std::string& pinHash) {
  const std::array<std::string, 10> lines = {
      std::to_string(values.chargerAddress),
      std::to_string(values.rights),
      values.validUntil,
      Joined(values.forComputers),
      "",
      values.userNumber,
      pinHash,
      values.aboutLine1,
      values.aboutLine2,
      values.aboutLine3,
  };
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i)
    bytes += EncodeConfigLine(static_cast<int>(i + 1), lines[i]);
  return bytes;
}

}  // namespace

std::optional<std::string> CheckConfigValues(const TConfigValues& values) {
  // Read refuses an address of 0, so it is caught before writing.
  if (values.chargerAddress == 0) return "the charger address must not be 0";
  if (!IsDecimalText(values.userNumber)) return "the user number must be a decimal number";
  if (auto problem = CheckLine("the user number", values.userNumber)) return problem;
  const std::array<std::pair<const char*, const std::string*>, 3> about = {{
      {"About line 1", &values.aboutLine1},
      {"About line 2", &values.aboutLine2},
      {"About line 3", &values.aboutLine3},
  }};
  for (const auto& [name, text] : about) {
    if (text->empty()) return std::string(name) + " must not be empty";
    if (auto problem = CheckLine(name, *text)) return problem;
  }
  if (!values.validUntil.empty() && !IsConfigDate(values.validUntil))
    return "the \"valid until\" date is written YYYY-MM-DD";
  // Read splits the PC names on spaces and tabs, so a name containing either would come back as
  // several names.
  for (const std::string& name : values.forComputers)
    if (name.empty() || name.find_first_of(" \t\n") != std::string::npos)
      return "a PC name is one word";
  // The joined names share one line, so together they must also stay under the line limit.
  if (auto problem = CheckLine("the PC names", Joined(values.forComputers))) return problem;
  return std::nullopt;
}

std::optional<std::string> WriteConfiguration(const std::string& path, const TConfigValues& values,
                                              std::string_view pin, TPinCost cost,
                                              const TSigningKey* signingKey) {
  if (auto problem = CheckConfigValues(values)) return problem;
  // Only a signature keeps them from being changed or removed.
  if (!signingKey && (!values.validUntil.empty() || !values.forComputers.empty()))
    return "a \"valid until\" date and PC names need a signed configuration";
  if (auto problem = CheckNewPin(pin)) return problem;
  if (!IsPinCostAllowed(cost)) return "the cost of the PIN hash is out of range";
  const auto pinHash = HashPin(pin, cost);
  if (!pinHash) return "the PIN could not be hashed";
  // The PIN hash is for this user's eyes only.
  const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  std::string bytes = EncodeFile(values, *pinHash);
  if (signingKey) bytes += SignatureLines(bytes, *signingKey);
  switch (WriteFileAtomically(path, bytes, mode)) {
    case TWriteResult::written: break;
    // A read-only target gets its own message; any other failure is reported as a plain write
    // failure.
    case TWriteResult::readOnly: return ReadOnlyText(path);
    case TWriteResult::failed: return "cannot write " + path;
  }
  return std::nullopt;
}
