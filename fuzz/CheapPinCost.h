#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Argon2 at the memory cost a stored PIN asks for may take up to a GiB and a
// second per input. The parsing is what is fuzzed, so an accepted memory cost
// (plain digits, 9 KiB to 1 GiB) is lowered to the minimal 8 KiB; every other
// text stays as it is and is rejected before any hashing.
inline std::string WithMinimalMemoryCost(std::string_view stored) {
  constexpr std::string_view prefix = "$a2id$";
  std::string text(stored);
  if (!stored.starts_with(prefix)) return text;
  const auto memStart = text.find('$', prefix.size());
  if (memStart == std::string::npos) return text;
  const auto memEnd = std::min(text.find('$', memStart + 1), text.size());
  const std::string_view mem = std::string_view(text).substr(memStart + 1, memEnd - memStart - 1);
  const bool plainDigits = !mem.empty() && mem.size() <= 7 && mem.front() != '0' &&
                           std::ranges::all_of(mem, [](char c) { return c >= '0' && c <= '9'; });
  if (!plainDigits) return text;
  const unsigned long memKiB = std::stoul(std::string(mem));
  if (memKiB > 8 && memKiB <= 1048576) text.replace(memStart + 1, mem.size(), "8");
  return text;
}
