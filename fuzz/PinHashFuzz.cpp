// A typed PIN and a stored text from the input (split at the first line feed):
// a stored text that is not a well-formed hash must match nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/PinHash.h"
#include "fuzz/CheapPinCost.h"
#include "fuzz/Require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto cut = input.find('\n');
  const auto typed = input.substr(0, cut);
  const auto stored = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  const bool matches = PinMatches(typed, WithMinimalMemoryCost(stored));
  if (stored.empty()) FUZZ_REQUIRE(matches == typed.empty());
  if (!stored.empty() && !stored.starts_with("$a2id$")) FUZZ_REQUIRE(!matches);
  return 0;
}
