/*
 * Reads the configuration file into a TConfiguration or an error message. Up to the first 64 KiB
 * are read and split into lines by TConfigLineReader. The lines are taken in a fixed order:
 * charger address, rights word, three lines passed over, user number, PIN hash, then three about
 * lines.
 */
#include <cstddef>
#include <fstream>

#include "app/session/ConfigLines.h"
#include "app/session/Configuration.h"
#include "base/NumberFormat.h"

namespace {

constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

// The first bytes of the file; nothing when it cannot be opened or read
// (a directory opens but does not read).
std::optional<std::string> ReadFileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reading into a buffer of the limit's size and shrinking it to gcount keeps a short file whole
  // and cuts a longer one at 64 KiB. A short read sets eof and failbit only, so only bad() counts
  // as a failure.
  std::string bytes(kMaxConfigFileBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TMessage FileNotFound(const std::string& path) {
  return {"", "File not found: " + path + "  =>  Read the installation instructions!"};
}

TMessage ConfigError() {
  return {kConfigErrorTitle, kConfigErrorText};
}

}  // namespace

std::variant<TConfiguration, TMessage> ReadConfiguration(const std::string& path) {
  const auto bytes = ReadFileStart(path);
  if (!bytes) return FileNotFound(path);
  TConfigLineReader lines(*bytes);

  // Both numbers must read; if either gives nothing, the configuration error is returned before
  // the rest is read.
  const auto address = ReadWholeNumber(lines.ReadLine());
  const auto rights = ReadWholeNumber(lines.ReadLine());
  if (!address || !rights) return ConfigError();

  // The third to fifth lines are read only to step past them.
  for (int unused = 3; unused <= 5; ++unused) lines.ReadLine();
  TConfiguration config;
  config.chargerAddress = *address;
  config.rights = *rights;
  config.userNumber = lines.ReadLine();
  config.userPinHash = lines.ReadLine();
  config.aboutLine1 = lines.ReadLine();
  config.aboutLine2 = lines.ReadLine();
  config.aboutLine3 = lines.ReadLine();

  // An address of 0, an empty user number or an empty about line is an error. An empty PIN hash is
  // accepted, and PinMatches treats it as an empty PIN.
  if (config.chargerAddress == 0 || config.userNumber.empty() || config.aboutLine1.empty() ||
      config.aboutLine2.empty() || config.aboutLine3.empty())
    return ConfigError();
  return config;
}
