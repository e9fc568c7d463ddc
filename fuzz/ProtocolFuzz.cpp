// Arbitrary charger answers to the whole command set, one operation after the
// other on the same stream of answers. Bytes 0..2 are the charger address and
// the start and length of the range transfers (255: the whole rest of the
// page). A failed read must leave the caller's buffer as it was; a read of a
// range must change nothing outside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/InputLine.h"
#include "fuzz/Require.h"
#include "fuzz/SilentUi.h"
#include "link/Protocol.h"

namespace {

constexpr std::size_t kSettingsBytes = 3;

// A page the answers are unlikely to repeat by chance.
TPageBuffer Pattern() {
  TPageBuffer page{};
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return page;
}

void CheckWholeRead(int result, const TPageBuffer& before, const TPageBuffer& after) {
  if (result != 0) FUZZ_REQUIRE(after == before);
}

void CheckRangeRead(int result, const TPageBuffer& before, const TPageBuffer& after, int start,
                    int count) {
  if (result != 0) {
    FUZZ_REQUIRE(after == before);
    return;
  }
  FUZZ_REQUIRE(std::equal(before.begin(), before.begin() + start, after.begin()));
  FUZZ_REQUIRE(
      std::equal(before.begin() + start + count, before.end(), after.begin() + start + count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSettingsBytes) return 0;
  const int start = data[1];
  const int count = data[2] == 255 ? 256 - start : data[2];
  TInputLine line(data + kSettingsBytes, size - kSettingsBytes);
  TSilentUi ui;
  TProtocol protocol(line, ui);
  protocol.chargerAddress = data[0];

  protocol.Wake();
  protocol.SelectCharger(data[0]);

  TPageBuffer page = Pattern();
  TPageBuffer before = page;
  CheckWholeRead(protocol.ReadPage(page), before, page);

  page = before = Pattern();
  CheckWholeRead(protocol.ReadCheckedPage(page), before, page);

  page = before = Pattern();
  CheckRangeRead(protocol.ReadRange(page, start, count, true), before, page, start, count);

  protocol.WriteRange(Pattern(), start, count);

  std::uint8_t major = 0, minor = 0;
  protocol.ReadRevision(major, minor);

  protocol.PrepareTransfer();
  if (protocol.selected) FUZZ_REQUIRE(protocol.transferCooldownMs == kTransferCooldownMs);
  return 0;
}
