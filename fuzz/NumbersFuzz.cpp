// Arbitrary text as a typed number, in both number formats: no crash, and what
// reads as a number shows as text that reads back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"
#include "fuzz/Require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const TNumberFormat& format : {TNumberFormat{".", ","}, TNumberFormat{",", "."}}) {
    const auto value = format.ReadNumber(text);
    if (!value) continue;
    FUZZ_REQUIRE(std::isfinite(*value));
    FUZZ_REQUIRE(format.ReadNumber(format.Shortest(*value)) == *value);
    format.Num(*value, 15, 3);
    format.Fixed(*value, 8, 2);
    format.General(*value);
  }
  if (const auto whole = ReadWholeNumber(text)) {
    FUZZ_REQUIRE(ReadWholeNumber(std::to_string(*whole)) == *whole);
  }
  return 0;
}
