// Arbitrary text typed into every field of a valid image, in both number
// formats, and as a named edit: neither the edit nor showing every field
// afterwards may crash. The first byte picks the charger type and phase count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/fields/NamedEdits.h"
#include "fuzz/RenderAll.h"
#include "model/ChargerTypes.h"
#include "tests/support/ImageFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int type = 1 + data[0] % (kChargerTypeCount - 1);
  const int phases = 1 + data[0] / (kChargerTypeCount - 1) % kPhaseMax;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  for (const TNumberFormat& format : {TNumberFormat{".", ","}, TNumberFormat{",", "."}}) {
    for (int id = 0; id < kFieldCount; ++id) {
      TParameters image = ValidImage(type, phases);
      TFieldEditor fields(image, format);
      fields.ParseField(id, text);
      RenderAll(fields);
    }
    TParameters image = ValidImage(type, phases);
    TFieldEditor fields(image, format);
    ApplyNamedEdit(fields, text);
    RenderAll(fields);
  }
  return 0;
}
