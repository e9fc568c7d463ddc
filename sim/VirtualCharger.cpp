/*
 * Implements the charger's byte machine. Receive first completes a command that was waiting for
 * its argument. Otherwise it parks argument-taking commands in pending_, handles wake-up and rate
 * reset whether selected or not, and hands other bytes to Answer only while selected. Complete
 * applies select, pointer and write commands and echoes each as command, argument, argument.
 * Answer and PageAnswer build the replies that read state.
 */
#include "sim/VirtualCharger.h"

namespace {

constexpr std::uint8_t kRateReset = 0x00;
constexpr std::uint8_t kFastRateRefused = 0x00;

bool TakesArgument(std::uint8_t command) {
  return command == Command::select || command == Command::setAddress ||
         command == Command::writeNext;
}

}  // namespace

TVirtualCharger::TVirtualCharger(const TChargerSetup& setup, const TPageBuffer& page)
    : setup_(setup), page_(page) {}

std::vector<std::uint8_t> TVirtualCharger::Receive(std::uint8_t byte) {
  // A waiting command takes this byte whatever it is, so 0xFF or 0x00 after '^', 'F' or 'V' is an
  // argument, not a wake-up or a reset.
  if (pending_) {
    const std::uint8_t command = *pending_;
    pending_.reset();
    return Complete(command, byte);
  }
  if (TakesArgument(byte)) {
    pending_ = byte;
    return {};
  }
  if (byte == Command::wake) return {Command::wake};
  if (byte == kRateReset) {
    rate_ = kSlowRate;
    return {};
  }
  if (!selected_) return {};
  return Answer(byte);
}

std::vector<std::uint8_t> TVirtualCharger::Complete(std::uint8_t command, std::uint8_t argument) {
  if (command == Command::select) {
    selected_ = argument == setup_.address;
    // Selecting another address answers nothing and leaves selected_ false.
    if (!selected_) return {};
  } else if (!selected_) {
    return {};
  } else if (command == Command::setAddress) {
    pointer_ = argument;
    checkedPageSet_ = argument == Command::checkedPageAddress;
  } else {  // writeNext
    // pointer_ is one byte, so a write at 0xFF moves it on to 0.
    const std::uint8_t address = pointer_++;
    page_[address] = argument;
    if (onWrite_) onWrite_(address, argument);
  }
  return {command, argument, argument};
}

std::vector<std::uint8_t> TVirtualCharger::Answer(std::uint8_t command) {
  switch (command) {
    case Command::readNext: return {command, page_[pointer_++]};
    case Command::readVersion: return {command, setup_.versionCode};
    case Command::readRevision:
      if (pointer_ != Command::revisionAddress) return {command, 0, 0};
      return {command, setup_.revisionMajor, setup_.revisionMinor};
    case Command::fastRate:
      if (setup_.refuseFastRate) return {command, kFastRateRefused};
      rate_ = kFastRate;
      return {command, Command::fastRateAgreed};
    case Command::readPage: return PageAnswer();
    default: return {};
  }
}

std::vector<std::uint8_t> TVirtualCharger::PageAnswer() const {
  // '~', the page and at most two check bytes, reserved at once (growing from
  // one byte also trips a false array-bounds warning in GCC 12).
  std::vector<std::uint8_t> answer;
  answer.reserve(1 + page_.size() + 2);
  answer.push_back(Command::readPage);
  answer.insert(answer.end(), page_.begin(), page_.end());
  if (checkedPageSet_) {
    // Both values wrap to a byte: a page of 0x80 and 0x90 gives sum 0x10 (0x110 cut to eight bits)
    // and xor 0x10.
    std::uint8_t sum = 0, xorSum = 0;
    for (const std::uint8_t value : page_) {
      sum = static_cast<std::uint8_t>(sum + value);
      xorSum ^= value;
    }
    answer.push_back(sum);
    answer.push_back(xorSum);
  }
  return answer;
}
