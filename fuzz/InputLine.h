#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ByteLine.h"

// A line whose charger answers are the fuzz input: every read takes the next
// input byte, and once they run out the charger is silent. Everything written
// goes out.
class TInputLine : public TByteLine {
 public:
  TInputLine(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  int PollByte() override { return Next(); }
  int ReadByte(unsigned /*timeoutMs*/) override { return Next(); }
  int WriteByte(std::uint8_t /*value*/) override { return 0; }
  int SetBaudRate(int /*rate*/) override { return 1; }

 private:
  int Next() { return pos_ < size_ ? data_[pos_++] : -1; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};
