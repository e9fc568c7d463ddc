#pragma once

#include <array>
#include <cstdint>

// The charger's 256-byte parameter page, byte for byte as in the charger.
using TPage = std::array<std::uint8_t, 256>;

// Offsets of the page fields.
namespace PageOffset {
inline constexpr int battTempMin = 0;
inline constexpr int battTempMax = 1;
inline constexpr int dropCompCounts = 2;
inline constexpr int dischargeFromCounts = 3;
inline constexpr int maxVoltageCounts = 4;
inline constexpr int minStartCounts = 5;
inline constexpr int phaseRecords = 6;
inline constexpr int userCheck = 51;
inline constexpr int restartVoltage = 52;
inline constexpr int dropCompensation = 53;
inline constexpr int minStartVoltage = 54;
inline constexpr int phaseMaxVoltage = 55;
inline constexpr int phaseMinCurrent = 60;
inline constexpr int phaseMaxCurrent = 65;
inline constexpr int maxVoltage = 70;
inline constexpr int dischargeFrom = 71;
inline constexpr int maxPowerHigh = 72;
inline constexpr int maxPowerLow = 73;
inline constexpr int KiRaw = 74;
inline constexpr int KuRaw = 76;
inline constexpr int calibrationCheck = 78;
inline constexpr int maxPowerCheck = 79;
inline constexpr int ahRing = 82;
inline constexpr int ahRingIndex = 146;
inline constexpr int ahTotal = 147;
inline constexpr int startsByVoltage = 150;
inline constexpr int phaseCompleted = 182;
inline constexpr int phaseLastTime = 192;
inline constexpr int phaseTotalTime = 202;
inline constexpr int errorCount = 226;
inline constexpr int restartDays = 242;
inline constexpr int firstPhaseCount = 243;
inline constexpr int restartVoltageCounts = 246;
inline constexpr int modifiedBy = 248;
inline constexpr int batteryType = 251;
inline constexpr int chargerType = 253;
inline constexpr int serialNumber = 254;

// The counter blocks that the clear and erase commands zero.
inline constexpr int ahBlockFirst = 82, ahBlockLast = 149;
inline constexpr int statusBlockFirst = 150, statusBlockLast = 240;
}  // namespace PageOffset

inline constexpr int kPhaseMax = 5;
inline constexpr int kPhaseRecordSize = 9;

// Bytes of a phase record, relative to its start.
namespace PhaseByte {
inline constexpr int flags = 0;
inline constexpr int minCurrentCounts = 1;
inline constexpr int maxCurrentCounts = 2;
inline constexpr int maxVoltageCounts = 3;
inline constexpr int condition = 4;
inline constexpr int timeLimit = 5;  // u16 little-endian, +5 and +6
inline constexpr int switchCondition = 7;
inline constexpr int phaseCheck = 8;
}  // namespace PhaseByte

// Bits of a phase record's flags.
namespace PhaseFlag {
inline constexpr std::uint8_t ledMask = 0x07;
inline constexpr std::uint8_t measureAh = 0x08;
inline constexpr std::uint8_t fanControl = 0x10;
inline constexpr std::uint8_t tempCompensation = 0x20;
inline constexpr std::uint8_t loadTimeLimit = 0x40;
inline constexpr std::uint8_t lastPhase = 0x80;
}  // namespace PhaseFlag

// Bit 3 of a switch condition: the phase does not end by itself.
inline constexpr std::uint8_t kNoSwitchBit = 0x08;

// Page offset of byte `field` of phase record `phase` (0 to 4).
constexpr int PhaseOffset(int phase, int field) {
  return PageOffset::phaseRecords + kPhaseRecordSize * phase + field;
}

// 36.408888… = 65536 / 1800: the charger's Ah accumulator unit per current count.
inline constexpr double kAhPerCountUnit = 65536.0 / 1800.0;

inline constexpr int kTicksPerHour = 1800;
inline constexpr int kTicksPerMinute = 30;
