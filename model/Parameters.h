#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Message.h"
#include "base/NumberFormat.h"
#include "model/ChargerTypes.h"
#include "model/PageLayout.h"

// What Validate finds in a page. LoadFile gives them on as its own results
// (TLoadResult, files/ParameterFile.h), beside the faults of a file.
enum TValidity : int {
  kValid = 0,
  kBadCalibration = -10,
  kBadPhaseCheck = -11,
  kBadUserCheck = -12,
  kUnsupportedType = -13,
};

// What CheckCalibration finds in the calibration bytes of a page.
enum class TCalibration {
  sound,        // the check byte agrees and Ki, Ku are within their ranges
  badChecksum,  // the check byte disagrees: Ki and Ku are taken as 1
  badKi,        // the current factor Ki is outside 0.87 to 1.15
  badKu,        // the voltage factor Ku is outside the range of the charger type
};

// The charger data image: one copy of the charger's parameter page with its
// state flags, the firmware version it came with and its calibration factors.
// The user values of the page are the master copy; the charger values are
// derived from them just before a write.
class TParameters {
 public:
  TParameters();

  bool modified = false;
  bool restricted = true;
  bool serviceAccess = false;
  bool autoRead = false;
  bool ahReportValid = false;
  bool statusReportValid = false;
  int badVersionCount = 0;
  const TChargerType* typeRecord;
  int phaseCount = 0;
  bool importedOld = false;
  TPage page{};
  TPage referenceCopy{};
  TPage scratchPage{};
  std::uint8_t versionCode = 0;
  std::uint8_t versionHundredths = 0;
  std::uint8_t revisionMajor = 255;
  std::uint8_t revisionMinor = 0;
  float Ki = 1.0f;
  float Ku = 1.0f;
  bool valid = false;
  std::string fileName;

  double HoursFromTicks32(std::uint8_t offset) const;
  double HoursFromTicks16(std::uint8_t offset) const;

  void CountPhases();
  void UpdateChecks();
  // Takes Ki and Ku from the page.
  TCalibration CheckCalibration();
  int SelectTypeRecord();
  TValidity Validate();
  // Returns the message of a power-limit overflow when the charger is to hear of it.
  std::optional<TMessage> DeriveChargerValues();
  int SyncReference();
  bool PollChanged();
  std::string SerialNumberText() const;
  std::string FormatVoltageLimited(int low, int high, int code, const TNumberFormat& format) const;
  void ConvertOldLayout();
  void ConvertOlderGeneration();

  // The firmware version restored with a page from a file.
  void SetVersionFromFile(std::uint8_t hundredths, std::uint8_t major, std::uint8_t minor);

  // Little-endian counters of the page.
  unsigned U16(int offset) const;
  unsigned U24(int offset) const;
  unsigned U32(int offset) const;
  void SetU16(int offset, unsigned value);

  // The restart voltage code. A type whose lowest code is below zero keeps such
  // codes as their low byte, above its highest code.
  int RestartVoltageCode() const;

  // The type index of the page, as stored.
  int ChargerTypeIndex() const { return page[PageOffset::chargerType]; }

 private:
  // XOR of 0xAC, page bytes 0 to 5 and bytes +0 to +7 of record `phase`.
  std::uint8_t PhaseCheckSum(int phase) const;
  std::uint8_t UserCheckSum() const;

  TPage pollSnapshot{};
};

// What the person is told of a page whose charger type this program does not know.
TMessage UnsupportedTypeMessage(const TParameters& image);

inline constexpr char kPowerOverflowText[] =
    "Error during max. power calculation - contact Dravelion";
inline constexpr char kWriteParametersTitle[] = "Write parameters to charger";
