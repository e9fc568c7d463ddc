#pragma once

#include <cstdint>

struct THoursMinutes {
  std::uint32_t hours;
  std::uint32_t minutes;

  bool operator==(const THoursMinutes&) const = default;
};

// h:min of a count of 2-second ticks as the reports show it: a time less than
// 30.6 s (15.3 ticks) short of a whole hour shows as that hour; otherwise the
// minutes are truncated.
THoursMinutes HoursMinutesFromTicks(std::uint32_t ticks);
