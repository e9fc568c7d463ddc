#include <QDate>
#include <QSysInfo>
#include <cstddef>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/NumberFormat.h"
#include "session/ConfigLines.h"
#include "session/Configuration.h"

namespace {

constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

TMessage FileNotFound(const std::string& path) {
  std::error_code error;
  // A pipe, a device or a folder is there but is no file to read.
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
    return {"", path + " is not a regular file  =>  Read the installation instructions!"};
  return {"", "File not found: " + path + "  =>  Read the installation instructions!"};
}

TMessage ConfigError(const std::string& why = "") {
  // A reason, when given, goes on its own line under the standard text.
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
      // A valid signature always carries its key, so the dereference is backed by CheckSignature.
      if (policy.Trusts(*signature.key)) return std::nullopt;
      return "The file is signed by key " + KeyFingerprint(*signature.key) +
             ", which this computer does not trust" + only;
  }
  // Reached only for a State value outside the three listed.
  return std::nullopt;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Why a file's own limits (a date, PC names) or the policy's expiry rule
// refuse it where and when it is read.
std::optional<std::string> RefusedHere(const TConfiguration& config, const TConfigPolicy& policy,
                                       const TReadingPlace& place) {
  if (!config.validUntil.empty()) {
    if (!IsConfigDate(config.validUntil))
      return "Its \"valid until\" date is no date: " + config.validUntil + ".";
    // Both dates are fixed-width YYYY-MM-DD, so text order is calendar order, and the "valid
    // until" day itself is still accepted.
    if (place.today > config.validUntil)
      return "It was valid until " + config.validUntil + " and has expired.";
  } else if (policy.requireExpiry) {
    return "It has no signed \"valid until\" date; this computer accepts only configurations "
           "that expire.";
  }
  if (config.forComputers.empty()) return std::nullopt;
  std::string names;
  for (const std::string& name : config.forComputers) {
    // ASCII letter case is ignored, so "PC-7" matches "pc-7". The first match accepts the file.
    if (Lowered(name) == Lowered(place.computer)) return std::nullopt;
    names += (names.empty() ? "" : ", ") + name;
  }
  return "It is for " + names + ", not for this computer (" + place.computer + ").";
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // The appended space flushes the last word. For example, "a\tb  c" gives a, b and c, with no
  // empty words.
  for (const char c : line + ' ') {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The file read and, with a policy and a place, judged by them.
std::variant<TConfiguration, TMessage> Read(const std::string& path, const TConfigPolicy* policy,
                                            const TReadingPlace* place) {
  const auto bytes = ReadFileStart(path, kMaxConfigFileBytes);
  // Any read failure, not just a missing file, is reported through FileNotFound.
  if (!bytes) return FileNotFound(path);
  TConfigLineReader lines(*bytes);

  // An unreadable line reads as "0", which parses as 0. Address 0 is refused further down, but
  // rights 0 is allowed.
  const auto address = ReadWholeNumber(lines.ReadLine());
  const auto rights = ReadWholeNumber(lines.ReadLine());
  if (!address || !rights) return ConfigError();

  const std::string validUntil = lines.ReadLine();
  const std::string computers = lines.ReadLine();
  lines.ReadLine();
  TConfiguration config;
  config.chargerAddress = *address;
  config.rights = *rights;
  config.userNumber = lines.ReadLine();
  config.userPinHash = lines.ReadLine();
  config.aboutLine1 = lines.ReadLine();
  config.aboutLine2 = lines.ReadLine();
  config.aboutLine3 = lines.ReadLine();
  // Consumed() must be taken after exactly ten ReadLine calls, so that it marks where the signed
  // lines end.
  config.signature = CheckSignature(*bytes, lines.Consumed());
  // Lines 3 and 4 count only under a signature; in other files they are the
  // unused lines they always were.
  if (config.signature.state == TSignature::State::valid) {
    config.validUntil = validUntil;
    config.forComputers = Words(computers);
  }

  // The signature is judged before the place and the fields, so a refused signature gives its
  // reason even when the fields are also wrong.
  if (policy && policy->requireSigned)
    if (const auto refused = RefusedSignature(config.signature, *policy))
      return ConfigError(*refused);
  if (policy && place)
    if (const auto refused = RefusedHere(config, *policy, *place)) return ConfigError(*refused);
  if (config.chargerAddress == 0 || config.userNumber.empty() || config.aboutLine1.empty() ||
      config.aboutLine2.empty() || config.aboutLine3.empty())
    return ConfigError();
  return config;
}

}  // namespace

TReadingPlace ThisComputerNow() {
  // Hostname and ISO date, both compared as text by RefusedHere.
  return {QSysInfo::machineHostName().toStdString(),
          QDate::currentDate().toString(Qt::ISODate).toStdString()};
}

bool IsConfigDate(std::string_view text) {
  // Exactly ten characters are required, so only the full YYYY-MM-DD form passes, which keeps the
  // text comparison in RefusedHere in date order.
  return text.size() == 10 &&
         QDate::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                           Qt::ISODate)
             .isValid();
}

std::variant<TConfiguration, TMessage> ReadConfiguration(const std::string& path,
                                                         const TConfigPolicy& policy,
                                                         const TReadingPlace& place) {
  return Read(path, &policy, &place);
}

std::variant<TConfiguration, TMessage> ReadConfigurationToShow(const std::string& path) {
  return Read(path, nullptr, nullptr);
}
