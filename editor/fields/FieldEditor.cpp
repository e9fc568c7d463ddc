/*
 * Turns the parameter page's byte codes into the text of its fields and back, working directly on
 * the image it is given. Render reads codes and scales them with the charger type record. Store
 * parses typed text into a code and clamps it to the field's limits. Entered then renders the
 * field again to tell whether the typed value was taken or clamped. Step moves a code by one in
 * its field's units within the same limits. CheckPhasePower re-enters a phase's maximum current
 * when voltage times current exceeds the type's power. Every method except the constructor uses
 * image_.typeRecord, which must be set.
 */
#include "editor/fields/FieldEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/fields/FieldConstants.h"
#include "editor/fields/FieldLimits.h"
#include "editor/fields/Fields.h"
#include "editor/fields/PhaseTexts.h"
#include "editor/fields/ShownSet.h"
#include "model/Temperature.h"

namespace {

// Only spaces are trimmed; text of nothing but spaces gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// x + 0.5 rounded down as a code: the nearest code, halves up, also below zero
// (truncation would move a negative restart voltage code one step up). Far-out
// values saturate so that every clamp still works.
int Code(double x) {
  // Callers pass the value plus 0.5, so -1.2 + 0.5 gives -1, where plain rounding toward zero of
  // -0.7 would give 0.
  return static_cast<int>(std::clamp(std::floor(x), -1e9, 1e9));
}

int Mod256(int x) {
  // Wraps any int into 0 to 255: -1 gives 255, and 257 gives 1.
  return ((x % 256) + 256) % 256;
}

std::uint8_t Byte(int x) {
  return static_cast<std::uint8_t>(Mod256(x));
}

// Clamps with the upper bound tested first and the lower bound applied last.
int LimitCode(int code, int low, int high) {
  // When low is above high, low wins: LimitCode(5, 10, 8) gives 10.
  if (code > high) return high;
  if (code < low) return low;
  return code;
}

// The time limit cell as typed, within its limits. Minutes alone that are no
// number count as none, which the lower limit takes up.
std::optional<int> ReadTimeLimit(std::string_view text) {
  auto ticks = TypedTimeTicks(text);
  // Unreadable text without a colon counts as 0 and is raised to kTimeMin. Unreadable text with a
  // colon gives nothing, and Store then leaves the time unchanged.
  if (!ticks && text.find(':') == std::string_view::npos) ticks = 0;
  if (!ticks) return std::nullopt;
  return std::clamp(*ticks, kTimeMin, kTimeMax);
}

std::string OptionsText(std::uint8_t flags) {
  const char* led = "?";
  // Only the LED values 0, 1, 2 and 4 have a sign; any other combination shows "?".
  switch (flags & PhaseFlag::ledMask) {
    case 0: led = "\u00A4"; break;
    case 1: led = "0"; break;
    case 2: led = "\u00D7"; break;
    case 4: led = "1"; break;
  }
  auto bit = [&](std::uint8_t mask) { return (flags & mask) ? '1' : '0'; };
  // LED value 1 with only the Ah flag set reads "L0 A1 T0 R0 F0".
  std::string text = std::string("L") + led;
  text += std::string(" A") + bit(PhaseFlag::measureAh);
  text += std::string(" T") + bit(PhaseFlag::tempCompensation);
  text += std::string(" R") + bit(PhaseFlag::loadTimeLimit);
  text += std::string(" F") + bit(PhaseFlag::fanControl);
  return text;
}

}  // namespace

std::optional<int> TypedTimeTicks(std::string_view text) {
  int hours = 0, minutes = 0;
  // "h:m" needs both parts readable; text without a colon is taken as minutes alone.
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    const auto h = ReadWholeNumber(text.substr(0, colon));
    const auto m = ReadWholeNumber(text.substr(colon + 1));
    if (!h || !m) return std::nullopt;
    hours = *h;
    minutes = *m;
  } else {
    const auto m = ReadWholeNumber(text);
    if (!m) return std::nullopt;
    minutes = *m;
  }
  // Hours and minutes are 16-bit values, as the charger's editor always took them.
  return (hours & 0xFFFF) * kTicksPerHour + (minutes & 0xFFFF) * kTicksPerMinute;
}

std::string_view LeadingNumber(std::string_view text) {
  // Takes the leading digits, dots and commas, so "2.5 mV/°C" as rendered gives "2.5".
  size_t end = 0;
  while (end < text.size() &&
         ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == ','))
    ++end;
  return text.substr(0, end);
}

TFieldEditor::TFieldEditor(TParameters& image, TNumberFormat format)
    : image_(image), format_(std::move(format)) {}

std::string TFieldEditor::CurrentText(int code) const {
  // The type record chooses three decimals in a width of 6, or two in a width of 5.
  const double amperes = code * static_cast<double>(image_.typeRecord->currentStep);
  return image_.typeRecord->currentDecimals == 3 ? format_.Num(amperes, 6, 3)
                                                 : format_.Num(amperes, 5, 2);
}

int TFieldEditor::CurrentCode(double amperes) const {
  const TChargerType& t = *image_.typeRecord;
  // Gives the nearest step, clamped to the type's range: with a step of 0.1, 2.34 A gives
  // floor(23.4 + 0.5) = 23.
  return LimitCode(Code(amperes / t.currentStep + 0.5), t.minCurrentCode, t.maxCurrentCode);
}

double TFieldEditor::RenderedNumber(int fieldId) const {
  // A rendered text that does not read as a number counts as 0.
  return format_.ReadNumber(RenderField(fieldId)).value_or(0.0);
}

std::string TFieldEditor::RenderField(int fieldId) const {
  return Render(fieldId, true);
}

std::string TFieldEditor::RenderStored(int fieldId) const {
  return Render(fieldId, false);
}

// With clampShown, limited fields show their code clamped to the type's range (RenderField);
// without it they show the raw stored code (RenderStored).
std::string TFieldEditor::Render(int fieldId, bool clampShown) const {
  // Shown, never changed.
  const TParameters& image = image_;
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TChargerType& t = *image.typeRecord;
  const auto& page = image.page;
  const int V0 = t.voltageOffset;
  const double Vs = t.voltageStep;
  auto volts = [&](int code) { return format_.Num((code + V0) * Vs, 5, 2); };
  auto shown = [&](int code, int low, int high) {
    return clampShown ? LimitCode(code, low, high) : code;
  };
  // Fields without an offset read 0, and only phase fields read their phase's switch condition.
  const int b = f.offset >= 0 ? page[f.offset] : 0;
  const int switchCondition =
      f.phase >= 0 ? page[PhaseOffset(f.phase, PhaseByte::switchCondition)] : 0;
  char buf[64];

  switch (f.kind) {
    case FieldKind::phaseCount: std::snprintf(buf, sizeof buf, "%1d", image.phaseCount); return buf;
    case FieldKind::restartDays: std::snprintf(buf, sizeof buf, "%1d", b); return buf;
    // Shown from RestartVoltageCode rather than from the raw byte.
    case FieldKind::restartVoltage: return volts(image.RestartVoltageCode());
    // The stored byte plus the offset wraps at 256 before scaling, the inverse of Store, which
    // subtracts the offset.
    case FieldKind::minStartVoltage: return format_.Num(Mod256(b + V0) * Vs, 5, 2);
    case FieldKind::dropCompensation:
      // A step below a hundredth (0.005 V) needs a third decimal to read back.
      return format_.Num(b * Vs * 0.1, 5, Vs * 0.1 < 0.01 ? 3 : 2);
    case FieldKind::batteryType: return std::to_string(ShownBatteryType(image));
    case FieldKind::tempCompensation:
      return format_.Num(b * static_cast<double>(t.tempCompStep), 5, 1);
    case FieldKind::maxVoltage: return volts(shown(b, kMaxVoltageLow, t.maxVoltageLimitCode));
    case FieldKind::battTempMin:
    case FieldKind::battTempMax:
      std::snprintf(buf, sizeof buf, "%4d", TemperatureOfCode(b));
      return buf;
    case FieldKind::dischargeFrom: return volts(shown(b, 0, kDischargeFromHigh));
    case FieldKind::phaseMaxVoltage:
      return volts(shown(b, t.phaseVoltageMinCode, t.powerVoltageCode));
    case FieldKind::phaseMinCurrent:
      // A phase with the no-switch bit uses its minimum current byte for temperature compensation,
      // shown in mV/°C.
      if (switchCondition & kNoSwitchBit)
        return format_.Num(page[PhaseOffset(f.phase, PhaseByte::minCurrentCounts)] *
                               static_cast<double>(t.tempCompStep),
                           5, 1) +
               " mV/\u00B0C";
      return CurrentText(b);
    case FieldKind::phaseMaxCurrent: return CurrentText(b);
    case FieldKind::timeLimit: {
      // No switch condition shows "---- ", a cleared time-limit flag shows "--:--", and otherwise
      // the stored ticks show as hours and minutes.
      if (switchCondition & kNoSwitchBit) return "---- ";
      if (!(page[PhaseOffset(f.phase, PhaseByte::flags)] & PhaseFlag::loadTimeLimit))
        return "--:--";
      const unsigned ticks = image.U16(f.offset);
      std::snprintf(buf, sizeof buf, "%2u:%02u", ticks / kTicksPerHour,
                    ticks % kTicksPerHour / kTicksPerMinute);
      return buf;
    }
    case FieldKind::switchCondition: return SwitchConditionText(b);
    case FieldKind::firstPhaseCondition: return "----";
    case FieldKind::condition:
      if (b == 0) return "----";
      // Codes 1 to 20 are run counts; codes above 20 are an Ah amount.
      if (b <= 20) return PhaseRunsText(b);
      return ConditionAhText(b, t.ampsPerCount, format_) + " Ah";
    case FieldKind::options: return OptionsText(ShownPhaseFlags(image, f.phase));
  }
  return {};
}

TFieldEntry TFieldEditor::ParseField(int fieldId, std::string_view text) {
  // Storing comes first so that Entered can compare the typed number with what the field now
  // shows.
  Store(fieldId, text);
  return Entered(fieldId, text);
}

TFieldEntry TFieldEditor::Entered(int fieldId, std::string_view text) {
  using Outcome = TFieldEntry::Outcome;
  // A field without a code range returns a default entry and is never reported as clamped.
  if (!FieldCodeRange(image_, fieldId)) return {};
  TFieldEntry entry;
  // `kept` is the field as rendered after Store, so it shows the code that was actually kept.
  entry.kept = std::string(Trimmed(RenderField(fieldId)));
  const auto typed = NumberIn(fieldId, text);
  if (!typed) {
    entry.outcome = Outcome::notANumber;
    return entry;
  }
  entry.typed = *typed;
  const auto stored = NumberIn(fieldId, entry.kept);
  // A field that shows no number ("--:--") has nothing to compare with.
  entry.outcome = stored && *stored != *typed ? Outcome::clamped : Outcome::taken;
  return entry;
}

std::optional<double> TFieldEditor::NumberIn(int fieldId, std::string_view text) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  switch (f.kind) {
    case FieldKind::phaseCount:
    case FieldKind::restartDays:
    case FieldKind::batteryType: return ReadWholeNumber(text);
    case FieldKind::timeLimit: return TypedTimeTicks(text);
    case FieldKind::phaseMinCurrent:
      if (image_.page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit)
        return format_.ReadNumber(LeadingNumber(text));
      break;
    default: break;
  }
  return format_.ReadNumber(text);
}

void TFieldEditor::Store(int fieldId, std::string_view text) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TChargerType& t = *image_.typeRecord;
  auto& page = image_.page;
  const int V0 = t.voltageOffset;
  const double Vs = t.voltageStep;
  const auto v = format_.ReadNumber(text);
  // The user voltage code of a typed voltage.
  auto voltageCode = [&] { return Code(*v / Vs + 0.5 - V0); };

  switch (f.kind) {
    case FieldKind::phaseCount:
    case FieldKind::switchCondition:
    case FieldKind::firstPhaseCondition:
    case FieldKind::condition:
    // These kinds are never stored from typed text here.
    case FieldKind::options: return;
    case FieldKind::restartDays:
      if (const auto n = ReadWholeNumber(text)) page[f.offset] = Byte(std::clamp(*n, 0, 255));
      return;
    case FieldKind::batteryType: {
      const auto whole = ReadWholeNumber(text);
      if (!whole) return;
      // A negative count is no battery type: it reads as 0, the lowest.
      int n = std::max(*whole, 0);
      // Older types store 1 to 16 as 0 to 15, so a typed 0 becomes 1 and stores 0. From type 18
      // on, 0 stores 255, 5 stores 4, and 300 is capped at 255 and stores 254.
      if (image_.ChargerTypeIndex() < kFirstTypeWithOptions) n = std::clamp(n, 1, 16);
      n = std::min(n, 255);
      page[f.offset] = n == 0 ? 255 : Byte(n - 1);
      return;
    }
    case FieldKind::timeLimit:
      if (const auto ticks = ReadTimeLimit(text))
        image_.SetU16(f.offset, static_cast<unsigned>(*ticks));
      return;
    case FieldKind::phaseMinCurrent:
      // A compensation value is stored in temperature-compensation steps and clamped to a byte; an
      // unreadable value stores 0.
      if (page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit) {
        const double mv = format_.ReadNumber(LeadingNumber(text)).value_or(0.0);
        page[PhaseOffset(f.phase, PhaseByte::minCurrentCounts)] =
            Byte(std::clamp(Code(mv / t.tempCompStep + 0.5), 0, 255));
        return;
      }
      break;
    default: break;
  }
  // For the kinds below, text that is not a number leaves the byte unchanged.
  if (!v) return;

  switch (f.kind) {
    case FieldKind::restartVoltage:
      page[f.offset] =
          Byte(LimitCode(voltageCode(), t.restartVoltageMinCode, t.restartVoltageMaxCode));
      return;
    case FieldKind::minStartVoltage: {
      // The bounds are in codes that include the offset: with an offset of 10 and minStartOffset
      // 100, the lower bound is 110. A code of 250 is cut to 230 and stored as 220.
      const int low = Mod256(t.minStartOffset + V0);
      int u = std::min(Code(*v / Vs + 0.5), kMinStartHigh);
      u = std::max(u, low);
      page[f.offset] = Byte(u - V0);
      return;
    }
    case FieldKind::dropCompensation:
      // Stored in tenths of a voltage step: with a step of 0.1, 0.05 V gives floor(5 + 0.5) = 5.
      page[f.offset] = Byte(std::clamp(Code(*v * 10 / Vs + 0.5), 0, kDropCompHigh));
      return;
    case FieldKind::tempCompensation:
      page[f.offset] = Byte(std::clamp(Code(*v / t.tempCompStep + 0.5), 0, 255));
      return;
    case FieldKind::maxVoltage:
      page[f.offset] = Byte(LimitCode(voltageCode(), kMaxVoltageLow, t.maxVoltageLimitCode));
      return;
    case FieldKind::battTempMin:
      page[f.offset] = Byte(std::clamp(TemperatureCode(*v), kBattTempMinLow, kBattTempMinHigh));
      return;
    case FieldKind::battTempMax:
      page[f.offset] = Byte(std::clamp(TemperatureCode(*v), kBattTempMaxLow, kBattTempMaxHigh));
      return;
    case FieldKind::dischargeFrom: {
      // The lower bound is minStartOffset, wrapped to a byte, when that is 100 or less, and 0
      // otherwise.
      const int low = Mod256(t.minStartOffset) > 100 ? 0 : Mod256(t.minStartOffset);
      page[f.offset] = Byte(LimitCode(voltageCode(), low, kDischargeFromHigh));
      return;
    }
    case FieldKind::phaseMaxVoltage:
      page[f.offset] = Byte(LimitCode(voltageCode(), t.phaseVoltageMinCode, t.powerVoltageCode));
      return;
    case FieldKind::phaseMinCurrent:
    case FieldKind::phaseMaxCurrent: page[f.offset] = Byte(CurrentCode(*v)); return;
    default: return;
  }
}

void TFieldEditor::StepFieldUp(int fieldId) {
  Step(fieldId, +1);
}

void TFieldEditor::StepFieldDown(int fieldId) {
  Step(fieldId, -1);
}

void TFieldEditor::Step(int fieldId, int direction) {
  const TFieldDescriptor& f = FIELDS.at(static_cast<size_t>(fieldId));
  const TChargerType& t = *image_.typeRecord;
  auto& page = image_.page;
  const bool up = direction > 0;
  const int b = f.offset >= 0 ? page[f.offset] : 0;
  // `next` is the raw byte moved by one, used by the kinds that step their stored code directly.
  const int next = b + direction;

  switch (f.kind) {
    case FieldKind::restartDays:
    case FieldKind::tempCompensation:
    case FieldKind::condition: page[f.offset] = Byte(std::clamp(next, 0, 255)); return;
    case FieldKind::restartVoltage: {
      const int code = image_.RestartVoltageCode();
      // At either end of the restart range, a step in that direction changes nothing.
      if (up ? code < t.restartVoltageMaxCode : code > t.restartVoltageMinCode)
        page[f.offset] = Byte(code + direction);
      return;
    }
    case FieldKind::minStartVoltage: {
      const int w = Mod256(b + t.voltageOffset);
      const int low = Mod256(t.minStartOffset + t.voltageOffset);
      // The step is taken in the offset-including code and stored back minus the offset, so the
      // wrap at 256 matches Render.
      if (up ? w < kMinStartHigh : w > low) page[f.offset] = Byte(w + direction - t.voltageOffset);
      return;
    }
    case FieldKind::dropCompensation:
      page[f.offset] = Byte(std::clamp(next, 0, kDropCompHigh));
      return;
    case FieldKind::maxVoltage:
      page[f.offset] = Byte(LimitCode(next, kMaxVoltageLow, t.maxVoltageLimitCode));
      return;
    case FieldKind::battTempMin:
      // Down is the minus sign of a temperature below zero, not a step.
      if (up) page[f.offset] = Byte(std::clamp(Mod256(next), kBattTempMinLow, kBattTempMinHigh));
      return;
    case FieldKind::battTempMax:
      page[f.offset] = Byte(std::clamp(Mod256(next), kBattTempMaxLow, kBattTempMaxHigh));
      return;
    case FieldKind::dischargeFrom: {
      const int low = Mod256(t.minStartOffset) > 100 ? 0 : Mod256(t.minStartOffset);
      page[f.offset] = Byte(LimitCode(next, low, kDischargeFromHigh));
      return;
    }
    case FieldKind::phaseMaxVoltage:
      page[f.offset] = Byte(LimitCode(next, t.phaseVoltageMinCode, t.powerVoltageCode));
      return;
    case FieldKind::phaseMinCurrent:
      // In a no-switch phase the step moves the compensation byte, not the current.
      if (page[PhaseOffset(f.phase, PhaseByte::switchCondition)] & kNoSwitchBit) {
        auto& compensation = page[PhaseOffset(f.phase, PhaseByte::minCurrentCounts)];
        compensation = Byte(std::clamp(compensation + direction, 0, 255));
        return;
      }
      [[fallthrough]];
    case FieldKind::phaseMaxCurrent:
      page[f.offset] = Byte(LimitCode(next, t.minCurrentCode, t.maxCurrentCode));
      return;
    case FieldKind::timeLimit: {
      // A step is one minute of ticks, clamped to kTimeMin and kTimeMax.
      const int ticks = static_cast<int>(image_.U16(f.offset)) + direction * kTicksPerMinute;
      image_.SetU16(f.offset, static_cast<unsigned>(std::clamp(ticks, kTimeMin, kTimeMax)));
      return;
    }
    case FieldKind::phaseCount:
    case FieldKind::batteryType:
    case FieldKind::switchCondition:
    case FieldKind::firstPhaseCondition:
    case FieldKind::options: return;
  }
}

TPhasePowerResult TFieldEditor::CheckPhasePower(int phase, bool lastKeyPlus) {
  // Voltage and current are read from the rendered, clamped cells, so the product matches what the
  // page shows.
  const double U = RenderedNumber(kFirstCellField + phase);
  const double I = RenderedNumber(CellField(phase + 1, kMaxCurrentRow));
  const float power = static_cast<float>(U) * static_cast<float>(I);
  const float maxPower = static_cast<float>(image_.typeRecord->maxPowerWatts);
  if (power <= maxPower) return {};

  // The current is re-entered as text through ParseField, so it goes through the same rounding and
  // current range as a typed value.
  ParseField(CellField(phase + 1, kMaxCurrentRow), format_.General(maxPower / U));
  TPhasePowerResult result{true, std::nullopt};
  // Within half a percent the correction is silent, unless it was reached with "+".
  const float reported = lastKeyPlus ? power : power * 0.995f;
  if (reported > maxPower) {
    const std::string text =
        "Error in the charging phase nr. " + std::to_string(phase + 1) +
        ".\nThe charging power is larger than the maximal allowed value for this\ncharger "
        "type. Parameter value: " +
        format_.Fixed(power, 5, 2) + " W, max. value: " + format_.Fixed(maxPower, 5, 2) +
        " W.\n--> Max. power = Max. voltage x Max. current";
    result.message = TMessage{kPhasePowerTitle, text};
  }
  return result;
}
