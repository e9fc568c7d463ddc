#pragma once

#include <cstdint>

#include "model/Parameters.h"
#include "support/ImageFixture.h"

// Type 2 ("TC-101 24V 17A") with serial number 1234, calibration 1.0 and
// every counter 0.
inline TParameters ReportImage() {
  TParameters image = ValidImage(1);
  image.page[PageOffset::serialNumber] = 0x04;  // 1234, big-endian
  image.page[PageOffset::serialNumber + 1] = 0xD2;
  return image;
}

inline void SetU32(TParameters& image, int offset, std::uint32_t value) {
  image.SetU16(offset, value & 0xFFFF);
  image.SetU16(offset + 2, value >> 16);
}
