#pragma once

#include <functional>
#include <vector>

#include "editor/fields/Fields.h"
#include "model/Parameters.h"

// The codes each field may hold for a charger type, written out from the
// parameter page's ranges independently of the editor, so that tests can hold
// the editor to them.
struct TRange {
  int low, high, step = 1;
};

struct TFieldRange {
  const char* name;
  int field;  // a field id (phase 1 for cells)
  std::function<TRange(const TChargerType&, int type)> range;
  bool steps = true;  // the field has "+" and "-"
  bool stepsDown = true;
};

inline int DischargeLow(const TChargerType& t) {
  return t.minStartOffset >= 0 && t.minStartOffset <= 100 ? t.minStartOffset : 0;
}

inline const std::vector<TFieldRange>& FieldRanges() {
  static const std::vector<TFieldRange> ranges = {
      {"restartDays", 1,
       [](auto&, int) {
         return TRange{0, 255};
       }},
      {"restartVoltage", 2,
       [](auto& t, int) {
         return TRange{t.restartVoltageMinCode, t.restartVoltageMaxCode};
       }},
      {"minStartVoltage", 3,
       [](auto& t, int) {
         return TRange{t.minStartOffset, 230 - t.voltageOffset};
       }},
      {"dropCompensation", 4,
       [](auto&, int) {
         return TRange{0, 120};
       }},
      {"batteryType", 5,
       [](auto&, int type) {
         return TRange{0, type < 18 ? 15 : 255};
       },
       false},
      {"tempCompensation", 6,
       [](auto&, int) {
         return TRange{0, 255};
       }},
      {"maxVoltage", 7,
       [](auto& t, int) {
         return TRange{50, t.maxVoltageLimitCode};
       }},
      {"battTempMin", 8,
       [](auto&, int) {
         return TRange{91, 114};
       },
       true, false},
      {"battTempMax", 9,
       [](auto&, int) {
         return TRange{125, 143};
       }},
      {"dischargeFrom", 10,
       [](auto& t, int) {
         return TRange{DischargeLow(t), 140};
       }},
      {"p1.maxVoltage", CellField(1, 1),
       [](auto& t, int) {
         return TRange{t.phaseVoltageMinCode, t.powerVoltageCode};
       }},
      {"p1.minCurrent", CellField(1, 2),
       [](auto& t, int) {
         return TRange{t.minCurrentCode, t.maxCurrentCode};
       }},
      {"p1.maxCurrent", CellField(1, 3),
       [](auto& t, int) {
         return TRange{t.minCurrentCode, t.maxCurrentCode};
       }},
      {"p1.timeLimit", CellField(1, 4),
       [](auto&, int) {
         return TRange{30, 64800, 30};
       }},
  };
  return ranges;
}

// The field of phase `phase` (0..4) in the row of a phase-1 cell field.
inline int InPhase(int field, int phase) {
  return field >= kFirstCellField ? field + phase : field;
}

// Stores a code in the field's place: a time limit as its 16 bits, a code below
// zero as its low byte.
inline void StoreCode(TParameters& image, int field, int code) {
  const TFieldDescriptor& f = FIELDS[static_cast<size_t>(field)];
  if (f.kind == FieldKind::timeLimit)
    image.SetU16(f.offset, static_cast<unsigned>(code));
  else
    image.page[f.offset] = static_cast<std::uint8_t>(code & 0xFF);
}

inline int StoredCode(const TParameters& image, int field, const TRange& range) {
  const TFieldDescriptor& f = FIELDS[static_cast<size_t>(field)];
  if (f.kind == FieldKind::timeLimit) return static_cast<int>(image.U16(f.offset));
  const int byte = image.page[f.offset];
  return range.low < 0 && byte > range.high ? byte - 256 : byte;
}
