/*
 * Holds the 256-byte parameter page with its checks and the derivation of charger counts from user
 * codes. Validate selects the type record, counts phases and checks calibration, the user block
 * and each phase record's xor byte, stopping at the first failure. DeriveChargerValues scales user
 * codes with the type's steps and the Ki and Ku factors set by CheckCalibration, writing bytes 2
 * to 5 and phase record bytes that the phase checks cover, so those checks are stale until
 * UpdateChecks rewrites them. referenceCopy and pollSnapshot are separate page copies compared
 * byte for byte to notice edits.
 */
#include "model/Parameters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kCheckSeed = 0xAC;
constexpr std::uint8_t kPowerCheckSeed = 0x55;
constexpr double kPowerOverflowLimit = 50000.0;
constexpr double kPowerOverflowValue = 10000.0;

// trunc(x) of a derivation, kept inside a byte: an out-of-range value never
// wraps round to a small one.
std::uint8_t CountByte(double x) {
  return static_cast<std::uint8_t>(std::clamp(std::trunc(x), 0.0, 255.0));
}

std::uint8_t Low8(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

TParameters::TParameters() : typeRecord(&CHARGER_TYPES[1]) {}

// Little-endian: the byte at `offset` is the low one, so 0x34 0x12 gives 0x1234.
unsigned TParameters::U16(int offset) const {
  return page[offset] | static_cast<unsigned>(page[offset + 1]) << 8;
}

unsigned TParameters::U24(int offset) const {
  return U16(offset) | static_cast<unsigned>(page[offset + 2]) << 16;
}

unsigned TParameters::U32(int offset) const {
  return U24(offset) | static_cast<unsigned>(page[offset + 3]) << 24;
}

void TParameters::SetU16(int offset, unsigned value) {
  page[offset] = static_cast<std::uint8_t>(value & 0xFF);
  page[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// 1800 ticks make an hour, so 3600 ticks give 2.0 hours.
double TParameters::HoursFromTicks32(std::uint8_t offset) const {
  return U32(offset) * (1.0 / kTicksPerHour);
}

double TParameters::HoursFromTicks16(std::uint8_t offset) const {
  return U16(offset) * (1.0 / kTicksPerHour);
}

// Only the first four records' last-phase flags are read; when none of them is set the count is
// five whatever the fifth record holds.
void TParameters::CountPhases() {
  phaseCount = kPhaseMax;
  for (int i = 0; i < kPhaseMax - 1; ++i) {
    if (page[PhaseOffset(i, PhaseByte::flags)] & PhaseFlag::lastPhase) {
      phaseCount = i + 1;
      return;
    }
  }
}

std::uint8_t TParameters::PhaseCheckSum(int phase) const {
  // Each phase check covers page bytes 0 to 5 as well as bytes 0 to 7 of its own record, so a
  // change to any of bytes 0 to 5 spoils every phase check.
  std::uint8_t c = kCheckSeed;
  for (int k = 0; k <= 5; ++k) c ^= page[k];
  for (int k = 0; k <= 7; ++k) c ^= page[PhaseOffset(phase, k)];
  return c;
}

std::uint8_t TParameters::UserCheckSum() const {
  std::uint8_t c = kCheckSeed;
  // Covers the user codes at 52 to 71 but not the check byte at 51 itself.
  for (int k = PageOffset::restartVoltage; k <= PageOffset::dischargeFrom; ++k) c ^= page[k];
  return c;
}

void TParameters::UpdateChecks() {
  for (int i = 0; i < kPhaseMax; ++i) {
    std::uint8_t& flags = page[PhaseOffset(i, PhaseByte::flags)];
    // Records before the last one in use get last-phase cleared; the last in use and every record
    // beyond it get it set.
    if (i < phaseCount - 1)
      flags &= static_cast<std::uint8_t>(~PhaseFlag::lastPhase);
    else
      flags |= PhaseFlag::lastPhase;
    std::uint8_t c = PhaseCheckSum(i);
    // Records beyond the last phase in use must never pass the check.
    if (i > phaseCount - 1) c = static_cast<std::uint8_t>(c + 1);
    page[PhaseOffset(i, PhaseByte::phaseCheck)] = c;
  }
  page[PageOffset::userCheck] = UserCheckSum();
}

TCalibration TParameters::CheckCalibration() {
  // On a mismatch both factors fall back to 1.0, so derivations that run afterwards scale without
  // correction.
  const std::uint8_t check = kCheckSeed ^ page[74] ^ page[75] ^ page[76] ^ page[77];
  if (page[PageOffset::calibrationCheck] != check) {
    Ki = Ku = 1.0f;
    return TCalibration::badChecksum;
  }
  // Big-endian here, unlike U16: 0x80 0x00 gives 32768 / 32768 = 1.0.
  Ki = static_cast<float>(page[74] * 256 + page[75]) / 32768.0f;
  Ku = static_cast<float>(page[76] * 256 + page[77]) / 32768.0f;
  if (Ki < 0.87 || Ki > 1.15) return TCalibration::badKi;
  const int type = ChargerTypeIndex();
  // The lower bound of Ku depends on the type index: 0.95 for 255, 1.0 below 20, 0.96 otherwise;
  // the upper bound is 1.1 for all.
  const double kuLow = type == 255 ? 0.95 : type < 20 ? 1.0 : 0.96;
  if (Ku < kuLow || Ku > 1.1) return TCalibration::badKu;
  return TCalibration::sound;
}

int TParameters::SelectTypeRecord() {
  const int type = ChargerTypeIndex();
  // An index beyond the table selects placeholder record 0 and returns the negated index, which
  // Validate reads as unsupported.
  if (type < kChargerTypeCount) {
    typeRecord = &CHARGER_TYPES[static_cast<size_t>(type)];
    return type;
  }
  typeRecord = &CHARGER_TYPES[0];
  return -type;
}

TValidity TParameters::Validate() {
  // The first failing check decides the result; phaseCount must be counted before the phase loop
  // that relies on it.
  if (SelectTypeRecord() < 0) return kUnsupportedType;
  CountPhases();
  if (CheckCalibration() != TCalibration::sound) return kBadCalibration;
  if (page[PageOffset::userCheck] != UserCheckSum()) return kBadUserCheck;
  for (int i = 0; i < phaseCount; ++i)
    if (page[PhaseOffset(i, PhaseByte::phaseCheck)] != PhaseCheckSum(i)) return kBadPhaseCheck;
  return kValid;
}

int TParameters::RestartVoltageCode() const {
  const int b = page[PageOffset::restartVoltage];
  const TChargerType& t = *typeRecord;
  // For types whose restart minimum is negative, a byte above the maximum code is read as a
  // negative code: with maximum 20, byte 250 gives -6.
  return t.restartVoltageMinCode < 0 && b > t.restartVoltageMaxCode ? b - 256 : b;
}

std::optional<TMessage> TParameters::DeriveChargerValues() {
  const TChargerType& t = *typeRecord;
  const double V0 = t.voltageOffset, Vs = t.voltageStep, Vc = t.voltsPerCount;
  const double Ic = t.ampsPerCount, Is = t.currentStep;
  const double ku = Ku, ki = Ki;
  // Volts of a user voltage code, in charger counts before rounding.
  auto voltageCounts = [&](double code) { return code * Vs / Vc / ku; };
  auto currentCounts = [&](double code) { return code * Is / Ic / ki; };

  // Adding 0.5 before CountByte truncates rounds to nearest: 100.6 counts become 101.
  page[PageOffset::restartVoltageCounts] =
      CountByte(voltageCounts(RestartVoltageCode() + V0) + 0.5);

  const double n = page[PageOffset::dropCompensation] * 0.01 * (Vs * 10) * (0.1 / Is);
  const double d = (t.maxCurrentCode * 0.5 * 0.1) / (Ic * 256 * ki) * Vc * ku;
  // The drop compensation ratio is rounded the same way and capped at 31 counts.
  page[PageOffset::dropCompCounts] = std::min<std::uint8_t>(CountByte(n / d + 0.5), 31);

  // Low8 wraps the code plus offset into a byte before scaling, so a sum of 260 scales as 4; the
  // maximum voltage below is scaled unwrapped.
  page[PageOffset::minStartCounts] =
      CountByte(voltageCounts(Low8(page[PageOffset::minStartVoltage] + t.voltageOffset)) + 0.5);
  // Capped at 249 counts.
  page[PageOffset::maxVoltageCounts] = std::min<std::uint8_t>(
      CountByte(voltageCounts(page[PageOffset::maxVoltage] + V0) + 0.5), 249);
  page[PageOffset::dischargeFromCounts] =
      CountByte(voltageCounts(Low8(page[PageOffset::dischargeFrom] + t.voltageOffset)) + 0.5);

  for (int i = 0; i < kPhaseMax; ++i) {
    const double x = voltageCounts(page[PageOffset::phaseMaxVoltage + i] + V0) + 0.5;
    // Phase maximum voltage counts are held to 128 to 249, so a code scaling to 100 counts is
    // stored as 128.
    page[PhaseOffset(i, PhaseByte::maxVoltageCounts)] = CountByte(std::clamp(x, 128.0, 249.0));
    // Records with the no-switch bit keep byte 1 as it is.
    if (!(page[PhaseOffset(i, PhaseByte::switchCondition)] & kNoSwitchBit))
      page[PhaseOffset(i, PhaseByte::minCurrentCounts)] =
          CountByte(currentCounts(page[PageOffset::phaseMinCurrent + i]) + 0.5);
    const double y = currentCounts(page[PageOffset::phaseMaxCurrent + i]) + 0.5;
    // Maximum current counts are capped at 215.
    page[PhaseOffset(i, PhaseByte::maxCurrentCounts)] = CountByte(std::min(y, 215.0));
  }

  std::optional<TMessage> message;
  // The power limit is the product of the type's power current counts and power voltage counts;
  // above 50000 it is stored as 10000, with a message for the caller from versionCode 6 on.
  double power = currentCounts(t.powerCurrentCode) * voltageCounts(t.powerVoltageCode + V0);
  if (power > kPowerOverflowLimit) {
    power = kPowerOverflowValue;
    if (versionCode >= 6) message = TMessage{kWriteParametersTitle, kPowerOverflowText};
  }
  const auto whole = static_cast<long>(std::trunc(power));
  // Stored big-endian at 72 and 73 with a check byte: 1000 gives 0x03, 0xE8 and check 0x03 ^ 0x55
  // ^ 0xE8 = 0xBE.
  page[PageOffset::maxPowerHigh] = static_cast<std::uint8_t>((whole / 256) & 0xFF);
  page[PageOffset::maxPowerLow] = static_cast<std::uint8_t>(whole & 0xFF);
  page[PageOffset::maxPowerCheck] =
      page[PageOffset::maxPowerHigh] ^ kPowerCheckSeed ^ page[PageOffset::maxPowerLow];
  return message;
}

// Copies each differing byte into referenceCopy; modified is only ever set here, never cleared, so
// once a change was seen the result stays 1.
int TParameters::SyncReference() {
  for (size_t k = 0; k < page.size(); ++k) {
    if (page[k] != referenceCopy[k]) {
      referenceCopy[k] = page[k];
      modified = true;
    }
  }
  return modified;
}

bool TParameters::PollChanged() {
  bool changed = false;
  for (size_t k = 0; k < page.size(); ++k) {
    if (page[k] != pollSnapshot[k]) {
      pollSnapshot[k] = page[k];
      changed = true;
    }
  }
  // The snapshot follows the page even while it is invalid, so a change made then is not reported
  // after the page becomes valid.
  return changed && valid;
}

std::string TParameters::SerialNumberText() const {
  // Big-endian at 254 and 255; 0 and 0xFFFF count as no serial number.
  const unsigned n = page[PageOffset::serialNumber] * 256u + page[PageOffset::serialNumber + 1];
  if (n == 0 || n == 0xFFFF || ChargerTypeIndex() >= kChargerTypeCount) return "Invalid";
  return std::to_string(n);
}

std::string TParameters::FormatVoltageLimited(int low, int high, int code,
                                              const TNumberFormat& format) const {
  // The code is clamped into low..high before scaling, so the text never shows a voltage outside
  // that range.
  const int c = std::clamp(code, low, high);
  return format.Num((c + typeRecord->voltageOffset) * static_cast<double>(typeRecord->voltageStep),
                    5, 2);
}

void TParameters::ConvertOldLayout() {
  for (int i = 0; i < kPhaseMax; ++i) {
    if (!(page[PhaseOffset(i, PhaseByte::switchCondition)] & kNoSwitchBit)) continue;
    // The check byte moves with the converted byte, so that a record that was
    // sound in the file stays sound and a damaged one stays damaged.
    std::uint8_t& check = page[PhaseOffset(i, PhaseByte::phaseCheck)];
    // The offset is 0 for a sound record and 1 for one that UpdateChecks marked beyond the last
    // phase; any other offset leaves the check byte as it was.
    const std::uint8_t offset = static_cast<std::uint8_t>(check - PhaseCheckSum(i));
    // Every converted record takes byte 4 of record 0.
    page[PhaseOffset(i, PhaseByte::minCurrentCounts)] = page[PhaseOffset(0, PhaseByte::condition)];
    if (offset <= 1) check = static_cast<std::uint8_t>(PhaseCheckSum(i) + offset);
  }
}

void TParameters::ConvertOlderGeneration() {
  for (int i = 0; i < kPhaseMax; ++i)
    page[PhaseOffset(i, PhaseByte::flags)] |= PhaseFlag::fanControl;
  // Bytes 244, 245 and 247 lie between the named fields and are zeroed.
  page[244] = page[245] = page[247] = 0;
  // Setting fan control changes the flags that the phase checks cover, so phases are counted again
  // and the checks rewritten.
  CountPhases();
  UpdateChecks();
}

TMessage UnsupportedTypeMessage(const TParameters& image) {
  // The type number shown is the index plus one.
  return {"", "Charger type #" + std::to_string(image.ChargerTypeIndex() + 1) +
                  " not supported by this PC software => download a new version"};
}

void TParameters::SetVersionFromFile(std::uint8_t hundredths, std::uint8_t major,
                                     std::uint8_t minor) {
  versionHundredths = hundredths;
  // Versions below 2.05 carry no revision, so the major is set to 255, as it is when the version
  // byte itself is 255.
  revisionMajor = (hundredths < 205 || hundredths == 255) ? 255 : major;
  revisionMinor = minor;
  // versionCode wraps round: 200 gives 0 and 206 gives 6, the value from which DeriveChargerValues
  // reports a power overflow.
  versionCode = static_cast<std::uint8_t>((hundredths + 56) % 256);
}
