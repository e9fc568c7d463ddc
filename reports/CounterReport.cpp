/*
 * Builds the plain-text time and error counter report of a parameter image and writes it to a
 * file. CounterReportText joins the header, an optional first-phase line, the total of charging
 * starts, the per-phase times, the starts per battery-voltage band and the error counters. Each
 * piece is read straight from the page through its offsets and little-endian accessors. Only the
 * band voltages go through the person's number format.
 */
#include "reports/CounterReport.h"

#include "reports/ErrorText.h"
#include "reports/HoursMinutes.h"
#include "reports/PrintfText.h"
#include "reports/ReportFile.h"

namespace {

// The page holds one 16-bit counter of charging starts per band; the lowest and highest bands are
// open-ended.
constexpr int kVoltageBands = 16;
// From this type on the bands start at the user value of the discharge table.
constexpr int kFirstUserBandType = 20;

std::string Header(const TParameters& image) {
  std::string text = "CHARGER TIME AND ERROR COUNTERS\n\n";
  text += "Charger serial number: " + image.SerialNumberText() + "\n";
  // The stored type index counts from 0; the report shows it counting from 1.
  text += PrintfText("%s: #%d = %s\n", "Charger type", image.ChargerTypeIndex() + 1,
                     image.typeRecord->name);
  text += "\nCharger firmware version: " + FirmwareVersionText(image);
  text += PrintfText("\n\nParameters modified by: #%d\n", image.page[PageOffset::modifiedBy]);
  return text;
}

std::string PhaseLines(const TParameters& image) {
  std::string text = "\nPhase  Completed chargings  Total time [h:min]     Last charging [h:min]\n";
  for (int p = 1; p <= kPhaseMax; ++p) {
    // Phase p's total time is a 32-bit tick count at a 4-byte stride. Its last charging time and
    // its completed chargings are 16-bit values at a 2-byte stride.
    const THoursMinutes total =
        HoursMinutesFromTicks(image.U32(PageOffset::phaseTotalTime + 4 * (p - 1)));
    const THoursMinutes last =
        HoursMinutesFromTicks(image.U16(PageOffset::phaseLastTime + 2 * (p - 1)));
    text += PrintfText("%3d %14d %16u:%02u %18u:%02u\n", p,
                       static_cast<int>(image.U16(PageOffset::phaseCompleted + 2 * (p - 1))),
                       total.hours, total.minutes, last.hours, last.minutes);
  }
  return text;
}

std::string BandLines(const TParameters& image, const TNumberFormat& format) {
  const TChargerType& type = *image.typeRecord;
  // Single precision, so that the boundaries print as they always have.
  float boundary, width;
  // Older types start 3.5 counts above the raw discharge count and step 4 counts, scaled by Ku: a
  // count of 100 puts the first boundary at 103.5 counts and the last at 159.5. Newer types start
  // from the user value and step 32/15 counts, without Ku.
  if (image.ChargerTypeIndex() < kFirstUserBandType) {
    boundary = (image.page[PageOffset::dischargeFromCounts] + 3.5f) * type.voltsPerCount * image.Ku;
    width = 4.0f * type.voltsPerCount * image.Ku;
  } else {
    boundary = static_cast<float>(image.page[PageOffset::dischargeFrom] + type.voltageOffset) *
               type.voltageStep;
    width = type.voltsPerCount * 256.0f * 0.125f / 15.0f;
  }
  auto volts = [&](float v) { return format.Num(v, 5, 2); };
  auto starts = [&](int band) { return image.U16(PageOffset::startsByVoltage + 2 * band); };

  std::string text = "\nNumber of charging starts accordingly to the state of battery voltage\n";
  text += PrintfText("        Ub <= %5s: %3u\n", volts(boundary).c_str(), starts(0));
  // Bands 1 to 14 have both edges. After the loop the boundary has advanced 14 widths and is the
  // lower edge of the open top band 15.
  for (int band = 1; band < kVoltageBands - 1; ++band) {
    text += PrintfText("%5s < Ub <= %5s: %3u\n", volts(boundary).c_str(),
                       volts(boundary + width).c_str(), starts(band));
    boundary += width;
  }
  text +=
      PrintfText("        Ub >  %5s: %3u\n", volts(boundary).c_str(), starts(kVoltageBands - 1));
  return text;
}

std::string ErrorLines(const TParameters& image) {
  std::string text = "\nCHARGER ERROR COUNTERS\n";
  // Each error count is a single byte, with error e at offset e-1.
  for (int e = 1; e <= kErrorKinds; ++e)
    text += PrintfText("\n%3d x #%-2u \"%s\"", image.page[PageOffset::errorCount + e - 1],
                       static_cast<unsigned>(e), ErrorText(e).c_str());
  return text;
}

}  // namespace

std::string FirmwareVersionText(const TParameters& image) {
  // A version code of 5 shows as 2.05. A major revision of 255, the image's default, leaves the
  // revision out.
  std::string text = PrintfFixed((image.versionCode + 200) * 0.01, 4, 2);
  if (image.revisionMajor != 255)
    text += PrintfText(", revision: %d.%03d", image.revisionMajor, image.revisionMinor);
  return text;
}

std::string CounterReportText(const TParameters& image, std::string_view userNumber,
                              const TNumberFormat& format) {
  std::string text = Header(image);
  if (userNumber == kFactoryUserNumber || userNumber == kDamagedUserNumber)
    text += PrintfText("\nNumber of completed first phases: %d",
                       image.page[PageOffset::firstPhaseCount]);
  unsigned totalStarts = 0;
  for (int band = 0; band < kVoltageBands; ++band)
    totalStarts += image.U16(PageOffset::startsByVoltage + 2 * band);
  text += PrintfText("\nTotal number of charging starts: %u\n", totalStarts);
  text += PhaseLines(image);
  text += "\n";
  text += BandLines(image, format);
  text += ErrorLines(image);
  text +=
      "\n\nCOMMENT:\n   Specific error description may vary depending on the exact charger "
      "model.\n   Consult your charger manual.\n";
  return text;
}

int WriteCounterReport(const std::string& path, const TParameters& image,
                       std::string_view userNumber, const TNumberFormat& format) {
  return WriteReportFile(path, CounterReportText(image, userNumber, format));
}
