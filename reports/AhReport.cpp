#include "reports/AhReport.h"

#include "reports/PrintfText.h"
#include "reports/ReportFile.h"

namespace {

// Bits 1 to 5 of the ring index: the byte offset of an entry within the ring.
constexpr unsigned kRingOffsetMask = 0x3E;

// Amp-hours of a raw charge value, in single precision so that the last digit
// prints as it always has.
float AmpHours(unsigned raw, const TParameters& image) {
  return static_cast<float>(raw) / 256.0f * static_cast<float>(kAhPerCountUnit) *
         image.typeRecord->ampsPerCount * image.Ki;
}

std::string RingLines(const TParameters& image, double nominalCapacity) {
  std::string text;
  const auto entries = LastChargingsAh(image);
  for (int n = 1; n <= kAhRingEntries; ++n) {
    const float ah = entries[n - 1];
    text += PrintfText("%2d:", n) + PrintfFixed(ah, 7, 2) + " Ah";
    if (nominalCapacity != 0) text += "\t" + CapacityPercentText(ah, nominalCapacity);
    if (n != kAhRingEntries) text += "\n";
  }
  return text;
}

}  // namespace

std::array<float, kAhRingEntries> LastChargingsAh(const TParameters& image) {
  std::array<float, kAhRingEntries> entries{};
  unsigned x = image.page[PageOffset::ahRingIndex];
  for (float& ah : entries) {
    x &= kRingOffsetMask;
    ah = AmpHours(image.U16(PageOffset::ahRing + static_cast<int>(x)), image);
    x -= 2;  // the entry before offset 0 is the one at offset 62
  }
  return entries;
}

std::string CapacityPercentText(float ah, double nominalCapacity) {
  return PrintfFixed(ah / nominalCapacity * 100, 5, 1) + "%";
}

std::string AhReportText(const TParameters& image, double nominalCapacity,
                         const TNumberFormat& format) {
  std::string text = "            Ah Counters in the Charger\n\n";
  text += "Charger serial number: " + image.SerialNumberText() + "\n";
  text += PrintfText("%s: #%d = %s\n", "Charger type", image.ChargerTypeIndex() + 1,
                     image.typeRecord->name);
  text += "\nTotal Ah:" + format.Num(AmpHours(image.U24(PageOffset::ahTotal), image), 7, 2);
  text += "\n\nAh counters for the last 32 chargings\n";
  text += RingLines(image, nominalCapacity);
  text += "\n       1 - last charging, 2 - the last but one, ...";
  return text;
}

int WriteAhReport(const std::string& path, const TParameters& image, double nominalCapacity,
                  const TNumberFormat& format) {
  return WriteReportFile(path, AhReportText(image, nominalCapacity, format));
}
