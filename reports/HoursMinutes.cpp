#include "reports/HoursMinutes.h"

#include "model/PageLayout.h"

THoursMinutes HoursMinutesFromTicks(std::uint32_t ticks) {
  // hours = trunc(t / 1800 + 0.0085) = trunc((t + 15.3) / 1800), in tenths of a
  // tick so that no floating-point error can cost a minute (4530 ticks: 2:31).
  const std::uint64_t t = ticks;
  const auto hours = static_cast<std::uint32_t>((10 * t + 153) / (10 * kTicksPerHour));
  const std::uint64_t wholeHours = std::uint64_t{hours} * kTicksPerHour;
  const auto minutes =
      static_cast<std::uint32_t>(t >= wholeHours ? (t - wholeHours) / kTicksPerMinute : 0);
  return {hours, minutes};
}
