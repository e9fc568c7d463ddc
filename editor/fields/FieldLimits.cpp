/*
 * Computes, for each numeric field, the range of codes it may hold for the image's charger type,
 * and turns that range into shown low, high, step and unit texts for a tooltip. FieldCodeRange
 * takes the range from the charger type record and fixed constants. FieldLimits renders each end
 * by storing its code into a copy of the parameters and rendering that copy through a temporary
 * TFieldEditor, so the live image is left as it is. The step is printed with the decimals of the
 * high end, or more. FieldRangeText joins these, and for list or panel fields describes the
 * choices instead.
 */
#include "editor/fields/FieldLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/fields/FieldConstants.h"
#include "editor/fields/Fields.h"
#include "editor/fields/Panels.h"
#include "editor/fields/PhaseTexts.h"
#include "model/Temperature.h"

namespace {

// Remainder kept in 0..255 for negative input too: Mod256(-3) is 253, Mod256(300) is 44.
int Mod256(int x) {
  return ((x % 256) + 256) % 256;
}

// The kNoSwitchBit in the phase's switch-condition byte marks a phase that does not switch; its
// min-current field then holds compensation counts.
bool NoSwitch(const TParameters& image, const TFieldDescriptor& f) {
  return image.page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit;
}

// The byte or bytes that hold the field's code.
void StoreCode(TParameters& image, int fieldId, int code) {
  // Codes follow TCodeRange's conventions, so some kinds are turned back into page bytes here: the
  // lowest start voltage subtracts the type's voltage offset, the battery type subtracts one
  // (shown 1 stores 0), and every other kind is reduced to a byte.
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  auto& page = image.page;
  switch (f.kind) {
    // The phase count is kept in the parameters, not in a page byte.
    case FieldKind::phaseCount: image.phaseCount = code; return;
    case FieldKind::timeLimit:
      // Shown as a time only with its load time limit, in a phase that switches.
      image.SetU16(f.offset, static_cast<unsigned>(code));
      page[PhaseOffset(f.phase, PhaseByte::flags)] |= PhaseFlag::loadTimeLimit;
      page[PhaseOffset(f.phase, PhaseByte::switchCondition)] &= ~kNoSwitchBit;
      return;
    case FieldKind::minStartVoltage:
      // Example: code 5 with a voltage offset of 10 stores Mod256(-5), which is 251.
      page[f.offset] = static_cast<std::uint8_t>(Mod256(code - image.typeRecord->voltageOffset));
      return;
    case FieldKind::batteryType:
      page[f.offset] = static_cast<std::uint8_t>(Mod256(code - 1));
      return;
    case FieldKind::phaseMinCurrent:
      // A phase that does not switch keeps this value in its minCurrentCounts byte instead of at
      // the field's offset.
      if (NoSwitch(image, f)) {
        page[PhaseOffset(f.phase, PhaseByte::minCurrentCounts)] = static_cast<std::uint8_t>(code);
        return;
      }
      break;
    default: break;
  }
  page[f.offset] = static_cast<std::uint8_t>(Mod256(code));
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of `code` as the field shows it, without its unit.
std::string ShownValue(TFieldEditor& fields, int fieldId, int code, const std::string& unit) {
  // The code goes into a copy: the set itself stays as it is.
  TParameters copy = fields.Image();
  StoreCode(copy, fieldId, code);
  // RenderStored is used so each end reads as the value its code means, also where the field
  // itself would show it clamped.
  std::string text = Trimmed(TFieldEditor(copy, fields.Format()).RenderStored(fieldId));
  const std::string suffix = " " + unit;
  // Drops a trailing " V" or similar: "33.00 V" becomes "33.00"; a text no longer than the suffix
  // is left whole.
  if (!unit.empty() && text.size() > suffix.size() &&
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
    text.erase(text.size() - suffix.size());
  return text;
}

// Characters after the decimal separator to the end: "33.00" gives 2, a text without the separator
// gives 0.
int Decimals(const std::string& shown, const TNumberFormat& format) {
  const auto point = shown.find(format.decimal);
  return point == std::string::npos
             ? 0
             : static_cast<int>(shown.size() - point - format.decimal.size());
}

// A step with the decimals of the values, and more where those would misstate
// it by more than a percent (0.015 V shown with two decimals).
std::string StepText(double step, int decimals, const TNumberFormat& format) {
  // Adds decimals until the rounded step is within one percent, at most four. Example: step 0.25
  // from one decimal rounds to 0.3, off by 0.05, more than 0.0025; with two decimals it is exact,
  // giving "0.25".
  for (; decimals < 4; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::abs(std::round(step * scale) / scale - step) <= step * 0.01) break;
  }
  return format.Fixed(step, 0, decimals);
}

// The smallest and largest difference between neighbouring temperatures.
std::string TemperatureStep(TCodeRange range) {
  int smallest = 1000, largest = 0;
  for (int code = range.low; code < range.high; ++code) {
    // Temperatures come from a table, so neighbouring codes can differ unevenly: differences 1, 1
    // and 2 give "1 to 2"; all equal to 1 gives "1".
    const int step = TemperatureOfCode(code + 1) - TemperatureOfCode(code);
    smallest = std::min(smallest, step);
    largest = std::max(largest, step);
  }
  return smallest == largest ? std::to_string(smallest)
                             : std::to_string(smallest) + " to " + std::to_string(largest);
}

std::string ConditionRangeText(TFieldEditor& fields) {
  const double ampsPerCount = fields.Image().typeRecord->ampsPerCount;
  const TNumberFormat& format = fields.Format();
  // Codes from kLowestAhCondition to 255 are Ah values rendered by ConditionAhText; codes from 1
  // below it count runs of phase 1.
  const std::string low = Trimmed(ConditionAhText(kLowestAhCondition, ampsPerCount, format));
  const std::string high = Trimmed(ConditionAhText(255, ampsPerCount, format));
  // One condition code is worth kAhPerCountUnit counts at the type's amperes per count.
  const double step = kAhPerCountUnit * ampsPerCount;
  return "Off, 1 to " + std::to_string(kLowestAhCondition - 1) + " runs of phase 1, or " + low +
         " to " + high + " Ah, step " + StepText(step, 0, format) + " Ah";
}

std::string SwitchRangeText() {
  std::string text;
  for (size_t i = 0; i < kSwitchListTexts.size(); ++i) {
    // Joins the list texts as "a, b or c": the separator before the last text is " or ".
    if (i > 0) text += i + 1 < kSwitchListTexts.size() ? ", " : " or ";
    text += kSwitchListTexts[i];
  }
  return text;
}

}  // namespace

std::optional<TCodeRange> FieldCodeRange(const TParameters& image, int fieldId) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TChargerType& t = *image.typeRecord;
  switch (f.kind) {
    case FieldKind::phaseCount: return TCodeRange{1, kPhaseMax};
    case FieldKind::restartDays:
    case FieldKind::tempCompensation: return TCodeRange{0, 255};
    case FieldKind::restartVoltage:
      return TCodeRange{t.restartVoltageMinCode, t.restartVoltageMaxCode};
    case FieldKind::minStartVoltage:
      return TCodeRange{Mod256(t.minStartOffset + t.voltageOffset), kMinStartHigh};
    case FieldKind::dropCompensation: return TCodeRange{0, kDropCompHigh};
    case FieldKind::batteryType:
      // Types whose index is below kFirstTypeWithOptions take the shown battery types 1 to 16; the
      // others take any byte.
      return image.ChargerTypeIndex() < kFirstTypeWithOptions ? TCodeRange{1, 16}
                                                              : TCodeRange{0, 255};
    case FieldKind::maxVoltage: return TCodeRange{kMaxVoltageLow, t.maxVoltageLimitCode};
    case FieldKind::battTempMin: return TCodeRange{kBattTempMinLow, kBattTempMinHigh};
    case FieldKind::battTempMax: return TCodeRange{kBattTempMaxLow, kBattTempMaxHigh};
    case FieldKind::dischargeFrom: {
      // A start offset whose byte is above 100 gives a low of 0; otherwise that byte is the low.
      const int low = Mod256(t.minStartOffset) > 100 ? 0 : Mod256(t.minStartOffset);
      return TCodeRange{low, kDischargeFromHigh};
    }
    case FieldKind::phaseMaxVoltage: return TCodeRange{t.phaseVoltageMinCode, t.powerVoltageCode};
    case FieldKind::phaseMinCurrent:
      // A phase that does not switch holds compensation counts here, so any byte is allowed.
      if (NoSwitch(image, f)) return TCodeRange{0, 255};
      return TCodeRange{t.minCurrentCode, t.maxCurrentCode};
    case FieldKind::phaseMaxCurrent: return TCodeRange{t.minCurrentCode, t.maxCurrentCode};
    case FieldKind::timeLimit: return TCodeRange{kTimeMin, kTimeMax};
    case FieldKind::switchCondition:
    case FieldKind::firstPhaseCondition:
    case FieldKind::condition:
    // Fields chosen from a list or a panel have no code range.
    case FieldKind::options: break;
  }
  return std::nullopt;
}

std::optional<TFieldLimits> FieldLimits(TFieldEditor& fields, int fieldId) {
  const TParameters& image = fields.Image();
  const auto range = FieldCodeRange(image, fieldId);
  if (!range) return std::nullopt;
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TChargerType& t = *image.typeRecord;
  const TNumberFormat& format = fields.Format();

  TFieldLimits limits;
  // One code per step for the kinds that set no step below.
  double step = 1;
  switch (f.kind) {
    case FieldKind::restartDays:
      limits.unit = "days";
      // The step of restart days reads "1" alone, without "days" after it.
      limits.stepInUnit = false;
      break;
    case FieldKind::restartVoltage:
    case FieldKind::minStartVoltage:
    case FieldKind::maxVoltage:
    case FieldKind::dischargeFrom:
    case FieldKind::phaseMaxVoltage:
      limits.unit = "V";
      step = t.voltageStep;
      break;
    case FieldKind::dropCompensation:
      limits.unit = "V";
      // The drop compensation moves by a tenth of the type's voltage step.
      step = t.voltageStep * 0.1;
      break;
    case FieldKind::tempCompensation:
      limits.unit = "mV/\u00B0C";
      step = t.tempCompStep;
      break;
    case FieldKind::battTempMin:
    case FieldKind::battTempMax: limits.unit = "\u00B0C"; break;
    case FieldKind::phaseMinCurrent:
      if (NoSwitch(image, f)) {
        // The same field shown as a compensation, in mV/°C with the type's compensation step.
        limits.unit = "mV/\u00B0C";
        step = t.tempCompStep;
        break;
      }
      [[fallthrough]];
    case FieldKind::phaseMaxCurrent:
      limits.unit = "A";
      step = t.currentStep;
      break;
    case FieldKind::timeLimit:
      limits.unit = "h:min";
      limits.stepInUnit = false;
      break;
    default: break;
  }
  // Both ends go through ShownValue so they read exactly as the control shows them, without the
  // unit.
  limits.low = ShownValue(fields, fieldId, range->low, limits.unit);
  limits.high = ShownValue(fields, fieldId, range->high, limits.unit);
  switch (f.kind) {
    // A time limit steps by one minute; temperatures vary per code, so their step is a span.
    case FieldKind::timeLimit: limits.step = "0:01"; break;
    case FieldKind::battTempMin:
    case FieldKind::battTempMax: limits.step = TemperatureStep(*range); break;
    // The high end sets the decimals: "33.00" gives 2, so a step of 0.1 prints as "0.10".
    default: limits.step = StepText(step, Decimals(limits.high, format), format); break;
  }
  return limits;
}

std::string FieldRangeText(TFieldEditor& fields, int fieldId) {
  if (const auto limits = FieldLimits(fields, fieldId)) {
    // The unit follows both the range and, where stepInUnit holds, the step: "20.00 to 33.00 V,
    // step 0.10 V".
    const std::string unit = limits->unit.empty() ? "" : " " + limits->unit;
    return limits->low + " to " + limits->high + unit + ", step " + limits->step +
           (limits->stepInUnit ? unit : "");
  }
  switch (FIELDS.at(static_cast<size_t>(fieldId)).kind) {
    case FieldKind::switchCondition: return SwitchRangeText();
    case FieldKind::condition: return ConditionRangeText(fields);
    case FieldKind::firstPhaseCondition: return "Phase 1 always runs";
    case FieldKind::options:
      return "L = LED: 0 off, 1 on, \u00D7 blink slow, \u00A4 blink fast; A = measure Ah, "
             "T = temperature compensation, R = load time limit, F = fan control: 1 yes, 0 no";
    default: return {};
  }
}
