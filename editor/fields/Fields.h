#pragma once

#include <array>

// Every editable quantity of the parameter page is a field id 0..45: ids 0 to 10
// are the general parameters, 11 to 45 the cells of the phase table (column c =
// phase 1..5, row r = 1..7 is id 5r + c + 5).
inline constexpr int kFieldCount = 46;
inline constexpr int kFirstCellField = 11;
inline constexpr int kGridRows = 7;

// The kinds of field: how a field is rendered, parsed and stepped.
enum class FieldKind {
  phaseCount = 1,
  restartDays = 2,
  restartVoltage = 3,
  minStartVoltage = 4,
  dropCompensation = 5,
  batteryType = 6,
  tempCompensation = 7,
  maxVoltage = 8,
  battTempMin = 9,
  battTempMax = 10,
  dischargeFrom = 11,
  phaseMaxVoltage = 12,
  phaseMinCurrent = 13,
  phaseMaxCurrent = 14,
  timeLimit = 15,
  switchCondition = 16,
  firstPhaseCondition = 17,
  condition = 18,
  options = 19,
};

struct TFieldDescriptor {
  FieldKind kind;
  int offset;  // the page byte the kind works on (-1: none)
  int phase;   // phase index 0..4 of a grid cell (-1: a general field)
};

extern const std::array<TFieldDescriptor, kFieldCount> FIELDS;

// The general fields, by id, and the names that named edits, set comparisons
// and the page's controls know them by.
enum TGeneralField : int {
  kPhaseCountField = 0,
  kRestartDaysField,
  kRestartVoltageField,
  kMinStartVoltageField,
  kDropCompensationField,
  kBatteryTypeField,
  kTempCompensationField,
  kMaxVoltageField,
  kBattTempMinField,
  kBattTempMaxField,
  kDischargeFromField,
};
inline constexpr int kGeneralFieldCount = 11;
inline constexpr std::array<const char*, kGeneralFieldCount> kGeneralFieldNames = {
    "phases",           "restartDays", "restartVoltage",   "minStartVoltage",
    "dropCompensation", "batteryType", "tempCompensation", "maxVoltage",
    "battTempMin",      "battTempMax", "dischargeFrom"};

// The rows of the phase table, and the names of a phase's cells ("p2.maxVoltage").
enum TGridRow : int {
  kMaxVoltageRow = 1,
  kMinCurrentRow,
  kMaxCurrentRow,
  kTimeLimitRow,
  kSwitchRow,
  kConditionRow,
  kOptionsRow,
};
inline constexpr std::array<const char*, kGridRows + 1> kRowNames = {
    "", "maxVoltage", "minCurrent", "maxCurrent", "timeLimit", "switch", "condition", "options"};

// The field of grid cell (column 1..5, row 1..7).
constexpr int CellField(int column, int row) {
  return 5 * row + column + 5;
}
