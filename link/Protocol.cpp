#include "link/Protocol.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kPageSize = 256;
// Between the two passes of a page read the charger gets a moment to settle.
constexpr std::chrono::milliseconds kPagePause{5};

// A range must lie inside the page and start at an address byte.
bool ValidRange(int start, int count) {
  return start >= 0 && start < kPageSize && count >= 0 && count <= kPageSize - start;
}

}  // namespace

TProtocol::TProtocol(TByteLine& line, TUserInterface& ui) : line_(line), ui_(ui) {}

void TProtocol::Drain() {
  // A waiting 0x00 ends the drain after being consumed.
  while (line_.PollByte() > 0) {
  }
}

bool TProtocol::Exchange(std::initializer_list<std::uint8_t> sent,
                         std::initializer_list<std::uint8_t> echo) {
  // A byte that did not go out shows up as a missing echo.
  for (const std::uint8_t value : sent) line_.WriteByte(value);
  return std::ranges::all_of(
      echo, [this](std::uint8_t expected) { return line_.ReadByte(kByteTimeoutMs) == expected; });
}

void TProtocol::Breathe() {
  busy = 1;
  ui_.ProcessPendingMessages();
  busy = 0;
}

void TProtocol::BetweenPagePasses() {
  Breathe();
  std::this_thread::sleep_for(kPagePause);
}

std::uint8_t TProtocol::AddressByte() const {
  return static_cast<std::uint8_t>(chargerAddress);
}

int TProtocol::ReadAnswer(std::uint8_t command, std::uint8_t& value) {
  if (!Exchange({command}, {command})) return -1;
  const int answer = line_.ReadByte(kByteTimeoutMs);
  if (answer < 0) return -1;
  value = static_cast<std::uint8_t>(answer);
  return 0;
}

int TProtocol::Wake() {
  if (selected == 1) return 0;
  Drain();
  const auto w = Command::wake;
  connected = Exchange({w, w, w, w}, {w, w, w, w}) ? 1 : 0;
  return connected == 1 ? 0 : -1;
}

int TProtocol::SelectCharger(std::uint8_t address) {
  Drain();
  if (!Exchange({Command::select, address}, {Command::select, address, address})) return -1;
  selected = 1;
  return 0;
}

int TProtocol::SetMemoryAddress(std::uint8_t address) {
  const auto f = Command::setAddress;
  return Exchange({f, address}, {f, address, address}) ? 0 : -1;
}

int TProtocol::ReadNextByte(std::uint8_t& value) {
  return ReadAnswer(Command::readNext, value);
}

int TProtocol::WriteNextByte(std::uint8_t value) {
  const auto v = Command::writeNext;
  return Exchange({v, value}, {v, value, value}) ? 0 : -1;
}

int TProtocol::ReadSoftwareVersion(std::uint8_t& code) {
  return ReadAnswer(Command::readVersion, code);
}

int TProtocol::SwitchToFastRate() {
  std::uint8_t answer = 0;
  if (ReadAnswer(Command::fastRate, answer) != 0) return -1;
  return answer == Command::fastRateAgreed ? 1 : 0;
}

int TProtocol::ReadRevision(std::uint8_t& major, std::uint8_t& minor) {
  if (SelectCharger(AddressByte()) != 0) return -1;
  if (SetMemoryAddress(Command::revisionAddress) != 0) return -1;
  if (!Exchange({Command::readRevision}, {Command::readRevision})) return -1;
  const int first = line_.ReadByte(kByteTimeoutMs);
  if (first < 0) return -1;
  const int second = line_.ReadByte(kByteTimeoutMs);
  if (second < 0) return -1;
  major = static_cast<std::uint8_t>(first);
  minor = static_cast<std::uint8_t>(second);
  return 0;
}

bool TProtocol::StartPageRead() {
  Drain();
  if (SelectCharger(AddressByte()) != 0) return false;
  return Exchange({Command::readPage}, {Command::readPage});
}

int TProtocol::ReadPage(TPageBuffer& buffer) {
  TPageBuffer work{};
  if (!StartPageRead()) return -1;
  for (auto& cell : work) {
    const int value = line_.ReadByte(kByteTimeoutMs);
    if (value < 0) return -1;
    cell = static_cast<std::uint8_t>(value);
    ui_.StepProgress();
  }
  BetweenPagePasses();
  if (!StartPageRead()) return -1;
  for (const std::uint8_t first : work) {
    const int value = line_.ReadByte(kByteTimeoutMs);
    if (value < 0) return -1;
    ui_.StepProgress();
    if (value != first) return -1;
  }
  buffer = work;
  return 0;
}

bool TProtocol::ReadCheckedPass(TPageBuffer& work) {
  Drain();
  if (SetMemoryAddress(Command::checkedPageAddress) != 0) return false;
  if (!Exchange({Command::readPage}, {Command::readPage})) return false;
  std::uint8_t sum = 0;
  std::uint8_t xorSum = 0;
  for (auto& cell : work) {
    const int value = line_.ReadByte(kByteTimeoutMs);
    if (value < 0) return false;
    cell = static_cast<std::uint8_t>(value);
    sum = static_cast<std::uint8_t>(sum + cell);
    xorSum ^= cell;
    ui_.StepProgress();
  }
  return line_.ReadByte(kByteTimeoutMs) == sum && line_.ReadByte(kByteTimeoutMs) == xorSum;
}

int TProtocol::ReadCheckedPage(TPageBuffer& buffer) {
  // Sum and xor miss a bit flipped both ways in two bytes and two bytes
  // exchanged; a second pass that must agree byte for byte catches those.
  TPageBuffer first{};
  if (!ReadCheckedPass(first)) return -1;
  BetweenPagePasses();
  TPageBuffer second{};
  if (!ReadCheckedPass(second)) return -1;
  if (second != first) return -1;
  buffer = first;
  return 0;
}

int TProtocol::ReadRange(TPageBuffer& buffer, int start, int count, bool withBar) {
  if (!ValidRange(start, count)) return -1;
  const auto address = static_cast<std::uint8_t>(start);
  const auto step = [&] {
    if (withBar) ui_.StepProgress();
  };
  TPageBuffer work = buffer;
  Drain();
  if (SelectCharger(AddressByte()) != 0) return -1;
  if (SetMemoryAddress(address) != 0) return -1;
  for (int i = start; i < start + count; ++i) {
    if (ReadNextByte(work[i]) != 0) return -1;
    step();
  }
  Breathe();
  // A monitor tick may have moved the charger's address pointer meanwhile.
  if (SetMemoryAddress(address) != 0) return -1;
  for (int i = start; i < start + count; ++i) {
    std::uint8_t value = 0;
    if (ReadNextByte(value) != 0) return -1;
    step();
    if (value != work[i]) return -1;
  }
  std::copy_n(work.begin() + start, count, buffer.begin() + start);
  return 0;
}

int TProtocol::WriteRange(const TPageBuffer& buffer, int start, int count) {
  if (!ValidRange(start, count)) return -1;
  const auto address = static_cast<std::uint8_t>(start);
  Drain();
  if (SelectCharger(AddressByte()) != 0) return -1;
  if (SetMemoryAddress(address) != 0) return -1;
  for (int i = start; i < start + count; ++i) {
    if (WriteNextByte(buffer[i]) != 0) return -1;
    ui_.StepProgress();
  }
  Breathe();
  if (SetMemoryAddress(address) != 0) return -1;
  for (int i = start; i < start + count; ++i) {
    std::uint8_t value = 0;
    if (ReadNextByte(value) != 0) return -1;
    ui_.StepProgress();
    if (value != buffer[i]) return -1;
  }
  return 0;
}

void TProtocol::PrepareTransfer() {
  if (fastRate != 0 || busy != 0 || selected == 0 || transferCooldownMs != 0) return;
  if (SwitchToFastRate() == 1) {
    fastRate = 1;
    baudRate = kFastRate;
    line_.SetBaudRate(kFastRate);
  } else {
    SelectCharger(AddressByte());
  }
  // A refused or failed attempt is not repeated before the cool-down has run out.
  transferCooldownMs = kTransferCooldownMs;
}
