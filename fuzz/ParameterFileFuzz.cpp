// Arbitrary bytes as a ".T61" parameter file: loading must not crash, a file
// that loads must show on every field, and saving it must load back the same.
#include <cstddef>
#include <cstdint>

#include "files/ParameterFile.h"
#include "fuzz/RenderAll.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TScratchFile file("Input.T61");
  TParameters image;
  if (LoadFile(image, file.Write(data, size)) != TLoadResult::ok) return 0;
  FUZZ_REQUIRE(image.valid);

  const auto saved = ParameterFileBytes(image);
  TParameters reloaded;
  FUZZ_REQUIRE(LoadFile(reloaded, file.Write(saved.data(), saved.size())) == TLoadResult::ok);
  FUZZ_REQUIRE(reloaded.page == image.page);

  TFieldEditor fields(image, TNumberFormat{});
  RenderAll(fields);
  return 0;
}
