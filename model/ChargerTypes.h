#pragma once

#include <array>
#include <string>

// Units, scales and limits of one charger type. Codes are the user codes of the
// parameter page; counts are the charger's own measuring units.
struct TChargerType {
  int nominalVoltage;         // V, for the product list only
  const char* name;           // model designation
  int maxCurrentCode;         // highest user current code
  int powerCurrentCode;       // current code of the power limit bytes
  int minCurrentCode;         // lowest user current code
  int maxPowerWatts;          // maximum charging power of a phase
  int powerVoltageCode;       // voltage code of the power limit; highest phase voltage code
  int maxVoltageLimitCode;    // highest "Max. voltage" code
  int phaseVoltageMinCode;    // lowest phase voltage code
  int restartVoltageMaxCode;  // highest restart voltage code
  int restartVoltageMinCode;  // lowest restart voltage code
  int minStartOffset;         // lowest minimum start voltage code (may be negative)
  int voltageOffset;          // V0, added to every user voltage code before scaling
  float voltsPerCount;        // Vc
  float ampsPerCount;         // Ic
  float tempCompStep;         // Tc, mV/°C per count
  float currentStep;          // Is, A per user current step
  float voltageStep;          // Vs, V per user voltage step
  int currentDecimals;        // 3: currents shown with 3 decimals in 6 positions
};

inline constexpr int kChargerTypeCount = 22;

// Index 0 is the placeholder for unsupported types; 1 to 21 are the models.
extern const std::array<TChargerType, kChargerTypeCount> CHARGER_TYPES;

// The entry of the charger type selector: "N= name".
std::string ChargerTypeEntry(int index);
