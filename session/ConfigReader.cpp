#include <cstddef>
#include <fstream>

#include "session/ConfigLines.h"
#include "session/Configuration.h"
#include "base/NumberFormat.h"

namespace {

constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

// The first bytes of the file; nothing when it cannot be opened or read
// (a directory opens but does not read).
std::optional<std::string> ReadFileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(kMaxConfigFileBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TMessage FileNotFound(const std::string& path) {
  return {"", "File not found: " + path + "  =>  Read the installation instructions!"};
}

TMessage ConfigError(const std::string& why = "") {
  return {kConfigErrorTitle, why.empty() ? kConfigErrorText : kConfigErrorText + ("\n" + why)};
}

// Why `signature` does not satisfy a policy that requires signed files.
std::optional<std::string> RefusedSignature(const TSignature& signature,
                                            const TConfigPolicy& policy) {
  const std::string only = "; this computer accepts only configurations signed by a trusted key.";
  switch (signature.state) {
    case TSignature::State::none: return "The file is not signed" + only;
    case TSignature::State::damaged: return "The signature of the file is damaged" + only;
    case TSignature::State::valid:
      if (policy.Trusts(*signature.key)) return std::nullopt;
      return "The file is signed by key " + KeyFingerprint(*signature.key) +
             ", which this computer does not trust" + only;
  }
  return std::nullopt;
}

}  // namespace

std::variant<TConfiguration, TMessage> ReadConfiguration(const std::string& path,
                                                         const TConfigPolicy& policy) {
  const auto bytes = ReadFileStart(path);
  if (!bytes) return FileNotFound(path);
  TConfigLineReader lines(*bytes);

  const auto address = ReadWholeNumber(lines.ReadLine());
  const auto rights = ReadWholeNumber(lines.ReadLine());
  if (!address || !rights) return ConfigError();

  for (int unused = 3; unused <= 5; ++unused) lines.ReadLine();
  TConfiguration config;
  config.chargerAddress = *address;
  config.rights = *rights;
  config.userNumber = lines.ReadLine();
  config.userPinHash = lines.ReadLine();
  config.aboutLine1 = lines.ReadLine();
  config.aboutLine2 = lines.ReadLine();
  config.aboutLine3 = lines.ReadLine();
  config.signature = CheckSignature(*bytes, lines.Consumed());

  if (policy.requireSigned)
    if (const auto refused = RefusedSignature(config.signature, policy))
      return ConfigError(*refused);
  if (config.chargerAddress == 0 || config.userNumber.empty() || config.aboutLine1.empty() ||
      config.aboutLine2.empty() || config.aboutLine3.empty())
    return ConfigError();
  return config;
}
