#pragma once

// What the charger's firmware version (in hundredths: 205 is 2.05) decides.

// The versions the program speaks with.
inline constexpr int kOldestFirmware = 200;
inline constexpr int kNewestFirmware = 206;

constexpr bool FirmwareSupported(int hundredths) {
  return hundredths >= kOldestFirmware && hundredths <= kNewestFirmware;
}

// Versions that carry a revision, read before the page.
constexpr bool FirmwareHasRevision(int hundredths) {
  return hundredths >= 205 && hundredths <= 209;
}

// How the whole page is read.
enum class TPageReadMethod {
  bytesTwice,   // byte by byte, twice
  pageTwice,    // '~' twice
  checkedPage,  // with sum and xor, twice
};

constexpr TPageReadMethod PageReadMethod(int hundredths, int revisionMajor) {
  if (!FirmwareHasRevision(hundredths)) return TPageReadMethod::bytesTwice;
  if (revisionMajor > 5 || hundredths > 205) return TPageReadMethod::checkedPage;
  return TPageReadMethod::pageTwice;
}
