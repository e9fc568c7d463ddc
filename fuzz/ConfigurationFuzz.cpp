// Arbitrary bytes as the configuration file: the line reader on the bytes, the
// whole reader on a file, and the PIN check against what the file stores.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "session/ConfigLines.h"
#include "session/Configuration.h"
#include "fuzz/CheapPinCost.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchFile.h"

namespace {

// The file has nine lines; a few more show that reading past the end is safe.
constexpr int kLinesRead = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TScratchFile file(kConfigFileName);
  TConfigLineReader lines(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < kLinesRead; ++i) FUZZ_REQUIRE(lines.ReadLine().size() < kMaxLineBytes);

  const std::string path = file.Write(data, size);
  // Under a policy that requires signatures, arbitrary bytes are refused.
  const TConfigPolicy signedOnly{.requireSigned = true, .trustedKeys = {}};
  FUZZ_REQUIRE(std::holds_alternative<TMessage>(ReadConfiguration(path, signedOnly)));
  const auto read = ReadConfiguration(path, TConfigPolicy{});
  if (const auto* message = std::get_if<TMessage>(&read)) {
    FUZZ_REQUIRE(message->text == kConfigErrorText);
    return 0;
  }
  const auto& config = std::get<TConfiguration>(read);
  FUZZ_REQUIRE(config.chargerAddress != 0 && !config.userNumber.empty());
  PinMatches("2468", WithMinimalMemoryCost(config.userPinHash));
  return 0;
}
