/*
 * Turns the command-line words into TSimOptions, or into the text of the first problem found. The
 * words are scanned left to right. A switch sets a flag, an option with a value takes the next
 * word, and a repeated option overrides the earlier one. --help or --version returns at once,
 * which skips the remaining words and the check for --link. Numbers must be plain decimal text
 * that is consumed to the end.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <limits>

namespace {

// A whole decimal number within 0..limit.
template <typename T>
std::optional<T> ParseNumber(const std::string& text, T limit) {
  T value{};
  // For an unsigned type from_chars rejects a minus sign and a value too large for the type, so
  // "-1" and "4294967296" fail here.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  // Example: ParseByte("256") parses 256 as unsigned and fails at this check; "255" passes and is
  // narrowed without loss.
  if (value > limit) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> ParseByte(const std::string& text) {
  const auto value = ParseNumber<unsigned>(text, 255);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

std::optional<double> ParseProbability(const std::string& text) {
  double value = 0;
  // The general format accepts forms such as "0.25" and "1e-3"; "inf" and "nan" can parse but fail
  // the range check below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (!(value >= 0.0 && value <= 1.0)) return std::nullopt;  // NaN fails too
  return value;
}

}  // namespace

std::variant<TSimOptions, std::string> ParseSimOptions(const std::vector<std::string>& args) {
  TSimOptions options;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& name = args[at];
    // Returns before any later word is read, so "--help --bogus" prints the usage and exits with
    // 0.
    if (name == "--help" || name == "--version") {
      (name == "--help" ? options.help : options.version) = true;
      return options;
    }
    if (name == "--pace") {
      options.pace = true;
      continue;
    }
    if (name == "--refuse-fast") {
      options.setup.refuseFastRate = true;
      continue;
    }
    const bool takesValue = name == "--link" || name == "--page" || name == "--save" ||
                            name == "--address" || name == "--version-code" ||
                            name == "--revision" || name == "--drop" || name == "--corrupt" ||
                            name == "--flip" || name == "--seed";
    if (!takesValue) return "unknown option " + name;
    // Example: "--seed" as the last word ends the parse with "--seed needs a value".
    if (at + 1 == args.size()) return name + " needs a value";
    const std::string& value = args[++at];
    if (name == "--link" || name == "--page" || name == "--save") {
      // An empty file name is refused for all three paths, so "--link ''" does not become the
      // missing-link error below.
      if (value.empty()) return name + " needs a file name";
      if (name == "--link") options.linkPath = value;
      if (name == "--page") options.pagePath = value;
      if (name == "--save") options.savePath = value;
    } else if (name == "--address" || name == "--version-code") {
      const auto byte = ParseByte(value);
      if (!byte) return name + " must be a number from 0 to 255, not \"" + value + "\"";
      (name == "--address" ? options.setup.address : options.setup.versionCode) = *byte;
    } else if (name == "--revision") {
      // Without a dot, substr(0, npos) is the whole text and the minor part is absent. Example:
      // "1.5" gives 1 and 5; "1" fails, and "1.2.3" fails because "2.3" is not a number.
      const auto dot = value.find('.');
      const auto major = ParseByte(value.substr(0, dot));
      const auto minor = dot == std::string::npos ? std::nullopt : ParseByte(value.substr(dot + 1));
      if (!major || !minor)
        return "--revision must be MAJ.MIN, each 0 to 255, not \"" + value + "\"";
      options.setup.revisionMajor = *major;
      options.setup.revisionMinor = *minor;
    } else if (name == "--drop" || name == "--corrupt" || name == "--flip") {
      const auto probability = ParseProbability(value);
      if (!probability) return name + " must be a number from 0 to 1, not \"" + value + "\"";
      (name == "--drop"      ? options.dropProbability
       : name == "--corrupt" ? options.corruptProbability
                             : options.flipProbability) = *probability;
    } else {  // --seed
      const auto seed =
          ParseNumber<std::uint32_t>(value, std::numeric_limits<std::uint32_t>::max());
      if (!seed) return "--seed must be a number from 0 to 4294967295, not \"" + value + "\"";
      options.seed = *seed;
    }
  }
  // Reached only when neither --help nor --version was given.
  if (options.linkPath.empty()) return "--link PATH is missing";
  return options;
}
