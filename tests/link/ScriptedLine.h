#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "base/ByteLine.h"

using TBytes = std::vector<std::uint8_t>;

// A charger behind a scripted line. The script is a list of steps: the bytes
// the PC must send next, and what the charger answers once all of them are
// out. A byte the PC sends that the script does not expect is a test failure.
// Reads take the answered bytes in order; when none is waiting they time out
// (-1) at once.
class TScriptedLine : public TByteLine {
 public:
  std::vector<std::uint8_t> sent;  // every byte the PC sent
  std::vector<int> rates;          // every rate the PC set
  std::vector<unsigned> timeouts;  // the time-out of every read
  int polls = 0;                   // PollByte calls
  bool oneRate = false;            // a line whose rate cannot change

  // The PC must send `bytes` next; then `answer` arrives.
  TScriptedLine& Expect(const TBytes& bytes, const TBytes& answer = {}) {
    steps_.push_back({bytes, answer});
    Release();
    return *this;
  }
  // Bytes that arrive without being asked for, after the steps before them.
  TScriptedLine& Stray(const TBytes& bytes) { return Expect({}, bytes); }

  // Every scripted byte was sent and nothing else.
  bool AllSent() const { return steps_.empty() && unexpected_ == 0; }
  // Answered bytes the PC has not read.
  std::size_t Unread() const { return input_.size(); }

  int PollByte() override {
    ++polls;
    return Take();
  }
  int ReadByte(unsigned timeoutMs) override {
    timeouts.push_back(timeoutMs);
    return Take();
  }
  int WriteByte(std::uint8_t value) override {
    sent.push_back(value);
    if (steps_.empty() || steps_.front().bytes[matched_] != value) {
      ++unexpected_;
      ADD_FAILURE() << "unexpected byte 0x" << std::hex << int{value} << " sent as byte "
                    << std::dec << sent.size();
      return 0;
    }
    ++matched_;
    Release();
    return 0;
  }
  int SetBaudRate(int rate) override {
    rates.push_back(rate);
    return 1;
  }
  bool CanChangeRate() const override { return !oneRate; }

 private:
  struct TStep {
    TBytes bytes;
    TBytes answer;
  };

  int Take() {
    if (input_.empty()) return -1;
    const int value = input_.front();
    input_.pop_front();
    return value;
  }
  // Delivers the answers of every step whose bytes are all sent.
  void Release() {
    while (!steps_.empty() && matched_ == steps_.front().bytes.size()) {
      input_.insert(input_.end(), steps_.front().answer.begin(), steps_.front().answer.end());
      steps_.pop_front();
      matched_ = 0;
    }
  }

  std::deque<TStep> steps_;
  std::size_t matched_ = 0;
  std::deque<std::uint8_t> input_;
  int unexpected_ = 0;
};
