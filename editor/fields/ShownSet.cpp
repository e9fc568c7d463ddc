/*
 * Brings a set to the page's two display rules and reports values the way the page shows them. The
 * Keep functions write each shown value back into its page byte, so that a normalised set renders
 * and stores alike. NormalizeShownField applies only the rule tied to one field's kind.
 */
#include "editor/fields/ShownSet.h"

#include "editor/fields/FieldConstants.h"
#include "editor/fields/Fields.h"

namespace {

constexpr int kKnownBatteryTypes = 16;

}  // namespace

int ShownBatteryType(const TParameters& set) {
  // The shown number is one above the stored code, modulo 256: a stored 255 shows 0, and a stored
  // 20 shows 21, which a type before kFirstTypeWithOptions caps at 16.
  const int type = (set.page[PageOffset::batteryType] + 1) % 256;
  if (set.ChargerTypeIndex() < kFirstTypeWithOptions && type > kKnownBatteryTypes)
    return kKnownBatteryTypes;
  return type;
}

std::uint8_t ShownPhaseFlags(const TParameters& set, int phase) {
  const std::uint8_t flags = set.page[PhaseOffset(phase, PhaseByte::flags)];
  return phase == 0 ? static_cast<std::uint8_t>(flags | PhaseFlag::loadTimeLimit) : flags;
}

void KeepKnownBatteryType(TParameters& set) {
  // Adding 255 modulo 256 undoes the +1 of ShownBatteryType: a shown 16 is stored as 15, and a
  // shown 0 as 255.
  set.page[PageOffset::batteryType] =
      static_cast<std::uint8_t>((ShownBatteryType(set) + 255) % 256);
}

void KeepPhaseOneTimeLimit(TParameters& set) {
  set.page[PhaseOffset(0, PhaseByte::flags)] = ShownPhaseFlags(set, 0);
}

void NormalizeShownSet(TParameters& set) {
  KeepKnownBatteryType(set);
  KeepPhaseOneTimeLimit(set);
}

void NormalizeShownField(TParameters& set, int fieldId) {
  switch (FIELDS.at(static_cast<size_t>(fieldId)).kind) {
    case FieldKind::batteryType: KeepKnownBatteryType(set); break;
    case FieldKind::options: KeepPhaseOneTimeLimit(set); break;
    default: break;
  }
}
