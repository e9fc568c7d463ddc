/*
 * Serves as a serial port over an in-memory queue. WriteByte hands each byte to the charger and
 * queues its answers after the fault filter; reads take from the front of the queue; Open and
 * Close only switch flags.
 */
#include "sim/SimulatedLine.h"

#include <utility>

TSimulatedLine::TSimulatedLine(TVirtualCharger charger, std::uint32_t seed)
    : charger_(std::move(charger)), faults_(seed) {
  // Open from construction, so a test can write without calling Open first.
  isOpen = true;
}

int TSimulatedLine::PollByte() {
  if (answers_.empty()) return -1;
  const std::uint8_t value = answers_.front();
  answers_.pop_front();
  ++bytesRead_;
  return value;
}

// The time-out is ignored: an empty queue returns -1 at once.
int TSimulatedLine::ReadByte(unsigned) {
  return PollByte();
}

int TSimulatedLine::WriteByte(std::uint8_t value) {
  ++bytesWritten_;
  if (Cut()) return 0;  // the port cannot tell that nobody listens
  for (const std::uint8_t answer : charger_.Receive(value)) {
    // While a cut is pending, each answer byte counts it down before the faults are drawn, so lost
    // bytes count too. Example: CutAfter(2) with a five-byte answer queues at most the first two
    // bytes.
    if (bytesBeforeCut_) {
      if (*bytesBeforeCut_ == 0) break;
      --*bytesBeforeCut_;
    }
    if (const auto arrived = faults_.Pass(answer)) answers_.push_back(*arrived);
  }
  return 0;
}

int TSimulatedLine::SetBaudRate(int rate) {
  baudRate_ = rate;
  return 1;
}

TPortResult TSimulatedLine::Open(const std::string& name, int, int, int, int) {
  portName = name;
  isOpen = true;
  return TPortResult::ready;
}

int TSimulatedLine::Close() {
  const bool wasOpen = isOpen;
  isOpen = false;
  // 1 when the port was open, 0 when it was already closed.
  return wasOpen;
}
