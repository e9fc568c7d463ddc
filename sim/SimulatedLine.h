#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "base/SerialPort.h"
#include "sim/AnswerFaults.h"
#include "sim/VirtualCharger.h"

// A byte line with a virtual charger at its far end, for in-process tests of
// the PC side: every byte written reaches the charger at once and its answer
// waits in a queue. Nothing waits in real time: a read with nothing queued
// fails at once, as a time-out would. Answer bytes can be lost or damaged, and
// the line can be cut after a given number of answer bytes.
//
// As a serial port it is open from the start and opens under any name, like an
// adapter without modem lines: no box to detect, no ports to list.
class TSimulatedLine : public TSerialPort {
 public:
  explicit TSimulatedLine(TVirtualCharger charger = TVirtualCharger(), std::uint32_t seed = 1);

  int PollByte() override;
  int ReadByte(unsigned timeoutMs) override;
  int WriteByte(std::uint8_t value) override;
  int SetBaudRate(int rate) override;

  TPortResult Open(const std::string& name, int baud, int byteSize, int parity,
                   int stopBits) override;
  int Close() override;
  int GetBaudRate() override { return kAdapterWithoutBoxRate; }
  int SetDtr(int) override { return -3; }
  int SetRts(int) override { return -3; }
  bool RingIndicator() override { return false; }
  TBoxDetection DetectBox() override { return TBoxDetection::none; }
  void ListPorts(std::vector<std::string>&) override {}

  TVirtualCharger& Charger() { return charger_; }
  const TVirtualCharger& Charger() const { return charger_; }

  // Fault injection on the answer bytes; see TAnswerFaults.
  TAnswerFaults& Faults() { return faults_; }
  // After `answerBytes` more answer bytes the line goes dead both ways: later
  // answers are lost and bytes written no longer reach the charger.
  void CutAfter(std::size_t answerBytes) { bytesBeforeCut_ = answerBytes; }
  // Ends a cut (or a cut still to come).
  void Reconnect() { bytesBeforeCut_.reset(); }
  bool Cut() const { return bytesBeforeCut_ == 0u; }

  // The rate the PC side last set (kSlowRate at first).
  int BaudRate() const { return baudRate_; }
  std::size_t BytesWritten() const { return bytesWritten_; }
  std::size_t BytesRead() const { return bytesRead_; }
  // Answer bytes not read yet.
  std::size_t Waiting() const { return answers_.size(); }

 private:
  TVirtualCharger charger_;
  TAnswerFaults faults_;
  std::deque<std::uint8_t> answers_;
  std::optional<std::size_t> bytesBeforeCut_;
  int baudRate_ = kSlowRate;
  std::size_t bytesWritten_ = 0;
  std::size_t bytesRead_ = 0;
};
