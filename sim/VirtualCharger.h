#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "link/Protocol.h"

// What sets one charger apart on the line.
struct TChargerSetup {
  std::uint8_t address = 1;
  std::uint8_t versionCode = 5;
  std::uint8_t revisionMajor = 1;
  std::uint8_t revisionMinor = 5;
  bool refuseFastRate = false;
};

// The charger's side of the link protocol as a byte machine: every byte the PC
// sends goes in, the bytes the charger sends back come out.
//
// The firmware's own rules, where the PC side leaves them open:
// - A command with an argument ('^', 'F', 'V') takes the very next byte as its
//   argument, whatever it is (so 'F' 0xFF is an address, not a wake-up), and is
//   answered only once the argument is in. Commands are framed this way whether
//   the charger is selected or not, so an argument never passes for a command.
// - 0xFF (wake-up) is echoed and 0x00 returns to the slow rate, selected or not:
//   both are line matters, and a charger left at the fast rate by a PC that lost
//   it must hear the 0x00 that brings it back, or no select could ever reach it.
// - '^' with another address deselects silently; while not selected every other
//   command is ignored, with no answer. Unknown bytes are ignored.
// - 'v' and 'V' step the address pointer modulo 256; 'F', 'n' and '~' leave it.
// - 'n' answers the revision with the pointer at 0xFF, two zero bytes elsewhere.
// - '~' appends the sum and xor of the page when the last 'F' was 0xE7, for any
//   version code: the PC asks for the checked read only from firmware that has it.
// - 0x86 answers 'U' and switches to the fast rate after the answer; a charger
//   that refuses answers 0x00 and stays slow.
class TVirtualCharger {
 public:
  // Called after every 'V' with the address written and the new value.
  using TWriteObserver = std::function<void(std::uint8_t address, std::uint8_t value)>;

  explicit TVirtualCharger(const TChargerSetup& setup = {}, const TPageBuffer& page = {});

  // The bytes sent back for `byte`, possibly none.
  std::vector<std::uint8_t> Receive(std::uint8_t byte);

  TPageBuffer& Page() { return page_; }
  const TPageBuffer& Page() const { return page_; }
  TChargerSetup& Setup() { return setup_; }
  const TChargerSetup& Setup() const { return setup_; }
  void OnWrite(TWriteObserver observer) { onWrite_ = std::move(observer); }

  bool Selected() const { return selected_; }
  std::uint8_t Pointer() const { return pointer_; }
  // kSlowRate or kFastRate: the rate after the last answer (the answer to
  // 0x86 itself still goes out at the slow rate).
  int Rate() const { return rate_; }

 private:
  std::vector<std::uint8_t> Complete(std::uint8_t command, std::uint8_t argument);
  std::vector<std::uint8_t> Answer(std::uint8_t command);
  std::vector<std::uint8_t> PageAnswer() const;

  TChargerSetup setup_;
  TPageBuffer page_;
  TWriteObserver onWrite_;
  bool selected_ = false;
  std::uint8_t pointer_ = 0;
  bool checkedPageSet_ = false;
  int rate_ = kSlowRate;
  // A command waiting for its argument byte.
  std::optional<std::uint8_t> pending_;
};
