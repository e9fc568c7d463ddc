// Builds a parameter file from a readable description, so that the sets the
// program ships (the template of File > New, the demo set) are reviewed as text.
//
//   # comment
//   chargerType=N             the charger type number (1..22), first
//   calibration=KI KU         calibration factors (1.0 = 0x8000)
//   version=HUNDREDTHS MAJ.MIN  firmware version and revision the set came with
//   serialNumber=N
//   u8[OFFSET]=V  u16[OFFSET]=V  u32[OFFSET]=V   counters, little-endian
//   anything else             an edit by name, as batlink-cli set takes it
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "editor/fields/NamedEdits.h"
#include "files/ParameterFile.h"

namespace {

bool Fail(int line, const std::string& why) {
  std::cerr << "compose-parameter-set: line " << line << ": " << why << '\n';
  return false;
}

void SetCalibration(TParameters& image, double ki, double ku) {
  const auto raw = [](double factor) { return static_cast<unsigned>(std::lround(factor * 32768)); };
  auto& p = image.page;
  p[74] = static_cast<std::uint8_t>(raw(ki) >> 8);
  p[75] = static_cast<std::uint8_t>(raw(ki));
  p[76] = static_cast<std::uint8_t>(raw(ku) >> 8);
  p[77] = static_cast<std::uint8_t>(raw(ku));
  p[78] = 0xAC ^ p[74] ^ p[75] ^ p[76] ^ p[77];
  image.CheckCalibration();
}

// A counter line "uN[OFFSET]=VALUE".
bool SetCounter(TParameters& image, const std::string& line) {
  unsigned width = 0, offset = 0;
  unsigned long value = 0;
  if (std::sscanf(line.c_str(), "u%u[%u]=%lu", &width, &offset, &value) != 3) return false;
  const unsigned bytes = width / 8;
  if ((width != 8 && width != 16 && width != 32) || offset + bytes > 256) return false;
  for (unsigned i = 0; i < bytes; ++i)
    image.page[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return true;
}

bool Compose(std::istream& in, TParameters& image) {
  TFieldEditor fields(image, TNumberFormat{".", ","});
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    double ki = 0, ku = 0;
    unsigned hundredths = 0, major = 0, minor = 0, serial = 0;
    if (std::sscanf(line.c_str(), "calibration=%lf %lf", &ki, &ku) == 2) {
      SetCalibration(image, ki, ku);
    } else if (std::sscanf(line.c_str(), "version=%u %u.%u", &hundredths, &major, &minor) == 3) {
      image.versionHundredths = static_cast<std::uint8_t>(hundredths);
      image.revisionMajor = static_cast<std::uint8_t>(major);
      image.revisionMinor = static_cast<std::uint8_t>(minor);
    } else if (std::sscanf(line.c_str(), "serialNumber=%u", &serial) == 1) {
      image.page[254] = static_cast<std::uint8_t>(serial >> 8);
      image.page[255] = static_cast<std::uint8_t>(serial);
    } else if (std::sscanf(line.c_str(), "chargerType=%u", &serial) == 1 && serial >= 1 &&
               serial <= kChargerTypeCount) {
      // The type of a blank set: its values are written below, not limited.
      image.page[PageOffset::chargerType] = static_cast<std::uint8_t>(serial - 1);
      image.SelectTypeRecord();
      image.CheckCalibration();
    } else if (line[0] == 'u' && (line.find('[') == 2 || line.find('[') == 3)) {
      if (!SetCounter(image, line)) return Fail(number, "a counter is uN[OFFSET]=VALUE");
    } else {
      const TEditResult result = ApplyNamedEdit(fields, line);
      if (!result.ok) return Fail(number, result.error);
      // The shipped sets are within their limits: any correction is a mistake here.
      if (!result.messages.empty()) return Fail(number, result.messages.front().text);
    }
  }
  image.UpdateChecks();
  image.DeriveChargerValues();
  image.UpdateChecks();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compose-parameter-set SOURCE.txt OUT.T61\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "compose-parameter-set: cannot read " << argv[1] << '\n';
    return 1;
  }
  // A blank set of the first charger type, open for editing.
  TParameters image;
  image.page[PageOffset::chargerType] = 1;
  image.SelectTypeRecord();
  image.phaseCount = 1;
  image.valid = true;
  image.versionHundredths = 255;
  SetCalibration(image, 1.0, 1.0);
  if (!Compose(in, image)) return 1;
  if (const TValidity result = image.Validate(); result != kValid) {
    std::cerr << "compose-parameter-set: the set does not validate (" << result << ")\n";
    return 1;
  }
  if (SaveFile(image, argv[2]) != kFileOk) {
    std::cerr << "compose-parameter-set: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
