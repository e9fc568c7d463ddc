/*
 * Builds the constant table FIELDS, which maps each field id 0..45 to its kind, the page byte it
 * works on and its phase index. MakeFields first fills ids 0 to 10 with the general parameters. It
 * then fills the seven grid cells of column k + 1 for each phase index k, placing each one through
 * CellField. The table is built once during static initialization and is only read after that.
 */
#include "editor/fields/Fields.h"

#include "model/PageLayout.h"

namespace {

// A general field belongs to no phase, so its phase is always -1.
constexpr TFieldDescriptor General(FieldKind kind, int offset) {
  return {kind, offset, -1};
}

constexpr std::array<TFieldDescriptor, kFieldCount> MakeFields() {
  std::array<TFieldDescriptor, kFieldCount> f{};
  // The phase count is not a page byte, so its field has no offset.
  f[0] = General(FieldKind::phaseCount, -1);
  f[1] = General(FieldKind::restartDays, PageOffset::restartDays);
  f[2] = General(FieldKind::restartVoltage, PageOffset::restartVoltage);
  f[3] = General(FieldKind::minStartVoltage, PageOffset::minStartVoltage);
  f[4] = General(FieldKind::dropCompensation, PageOffset::dropCompensation);
  f[5] = General(FieldKind::batteryType, PageOffset::batteryType);
  // Temperature compensation works on the condition byte of phase index 0. Phase 1's condition
  // cell below leaves that byte alone and has offset -1.
  f[6] = General(FieldKind::tempCompensation, PhaseOffset(0, PhaseByte::condition));
  f[7] = General(FieldKind::maxVoltage, PageOffset::maxVoltage);
  f[8] = General(FieldKind::battTempMin, PageOffset::battTempMin);
  f[9] = General(FieldKind::battTempMax, PageOffset::battTempMax);
  f[10] = General(FieldKind::dischargeFrom, PageOffset::dischargeFrom);
  // Example: k = 1 is column 2, so its max voltage cell (row 1) is id 5*1 + 2 + 5 = 12, and its
  // options cell (row 7) is id 5*7 + 2 + 5 = 42.
  for (int k = 0; k < kPhaseMax; ++k) {
    const int c = k + 1;
    // The voltage and current limits are runs of bytes indexed by k. The other cells use
    // PhaseOffset to place a byte inside each phase's block.
    f[CellField(c, kMaxVoltageRow)] = {FieldKind::phaseMaxVoltage, PageOffset::phaseMaxVoltage + k,
                                       k};
    f[CellField(c, kMinCurrentRow)] = {FieldKind::phaseMinCurrent, PageOffset::phaseMinCurrent + k,
                                       k};
    f[CellField(c, kMaxCurrentRow)] = {FieldKind::phaseMaxCurrent, PageOffset::phaseMaxCurrent + k,
                                       k};
    f[CellField(c, kTimeLimitRow)] = {FieldKind::timeLimit, PhaseOffset(k, PhaseByte::timeLimit),
                                      k};
    f[CellField(c, kSwitchRow)] = {FieldKind::switchCondition,
                                   PhaseOffset(k, PhaseByte::switchCondition), k};
    // Phase 1 always runs, so its condition cell has its own kind and no page byte.
    f[CellField(c, kConditionRow)] =
        k == 0 ? TFieldDescriptor{FieldKind::firstPhaseCondition, -1, 0}
               : TFieldDescriptor{FieldKind::condition, PhaseOffset(k, PhaseByte::condition), k};
    f[CellField(c, kOptionsRow)] = {FieldKind::options, PhaseOffset(k, PhaseByte::flags), k};
  }
  return f;
}

}  // namespace

const std::array<TFieldDescriptor, kFieldCount> FIELDS = MakeFields();
