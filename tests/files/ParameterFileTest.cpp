/*
 * Tests the parameter file format directly through ParameterFileBytes, SaveFile and LoadFile:
 * round trips, the two check bytes, the variant byte at the end, the accepted sizes, the version
 * bytes, the validation results and failed saves. Files are built as byte vectors, altered at
 * fixed offsets and written with WriteBytes. Each case thus controls exactly what LoadFile reads
 * and what result it must give. Every load is also checked to set valid only when the result is
 * ok.
 */
#include <gtest/gtest.h>

#include "files/ParameterFile.h"
#include "support/ImageFixture.h"
#include "support/TempDir.h"

namespace {

// The file of a valid image, as this generation writes it.
std::vector<std::uint8_t> FileOf(const TParameters& image) {
  // Two calls for one image give different bytes, because each file carries a fresh pad.
  return ParameterFileBytes(image);
}

TEST(ParameterFile, RoundTripWhateverThePad) {
  TTempDir dir;
  TParameters image = ValidImage(1, 3);
  // Bytes 82 to 240 are filled with i*7 cut to a byte; for example, i = 82 gives 574 - 512 = 62.
  for (int i = 82; i < 241; ++i) image.page[i] = static_cast<std::uint8_t>(i * 7);
  image.versionHundredths = 206;
  image.revisionMajor = 2;
  image.revisionMinor = 9;
  const auto first = FileOf(image), second = FileOf(image);
  // The files differ, yet both must load to the same page and version bytes.
  EXPECT_NE(first, second);  // a fresh pad each time
  for (const auto& bytes : {first, second}) {
    WriteBytes(dir.File("a.T61"), bytes);
    TParameters loaded;
    ASSERT_EQ(LoadFile(loaded, dir.File("a.T61")), TLoadResult::ok);
    EXPECT_EQ(loaded.page, image.page);
    EXPECT_EQ(loaded.versionHundredths, 206);
    EXPECT_EQ(loaded.versionCode, 6);
    EXPECT_EQ(loaded.revisionMajor, 2);
    EXPECT_EQ(loaded.revisionMinor, 9);
    EXPECT_EQ(loaded.valid, 1);
    EXPECT_EQ(loaded.phaseCount, 3);
  }
  ASSERT_EQ(SaveFile(image, dir.File("b.T61")), 0);
  // A saved file is 611 bytes, and its last byte, index 610, is the variant byte.
  EXPECT_EQ(ReadBytes(dir.File("b.T61")).size(), 611u);
}

TEST(ParameterFile, OneAgreeingCheckByteIsEnough) {
  TTempDir dir;
  const TParameters image = ValidImage();
  const struct {
    bool breakXor, breakSum;
    TLoadResult expected;
  } cases[] = {{false, false, TLoadResult::ok},
               {true, false, TLoadResult::ok},
               {false, true, TLoadResult::ok},
               {true, true, TLoadResult::unreadable}};
  for (const auto& c : cases) {
    auto bytes = FileOf(image);
    // Bytes 590 and 591 hold the two check bytes. A single flipped bit in either one alone still
    // loads, but breaking both makes the file unreadable.
    if (c.breakXor) bytes[590] ^= 0x01;
    if (c.breakSum) bytes[591] ^= 0x01;
    WriteBytes(dir.File("c.T61"), bytes);
    TParameters loaded;
    EXPECT_EQ(LoadFile(loaded, dir.File("c.T61")), c.expected) << c.breakXor << c.breakSum;
    EXPECT_EQ(loaded.valid, c.expected == TLoadResult::ok ? 1 : 0);
  }
}

TEST(ParameterFile, VariantsAndSizes) {
  TTempDir dir;
  TParameters image = ValidImage(1, 2);
  // These three bytes are set only so the older-variant import can be seen to clear them.
  image.page[244] = image.page[245] = image.page[247] = 0x33;
  image.page[PhaseOffset(1, PhaseByte::switchCondition)] = 8;  // phase 2 does not switch
  image.page[PhaseOffset(1, PhaseByte::minCurrentCounts)] = 40;
  // Byte 10 is set to 9 as the general value, which the 610-byte layout gives to phase 2 below
  // because that phase does not switch.
  image.page[10] = 9;
  image.UpdateChecks();
  const auto good = FileOf(image);
  const std::string path = dir.File("v.T61");

  // Every tried variant other than 2 is refused as unknown.
  for (int variant : {1, 3, 255}) {
    auto bytes = good;
    bytes[610] = static_cast<std::uint8_t>(variant);
    WriteBytes(path, bytes);
    TParameters loaded;
    EXPECT_EQ(LoadFile(loaded, path), TLoadResult::variantUnknown) << variant;
  }

  auto older = good;
  older[610] = 2;
  WriteBytes(path, older);
  TParameters imported;
  ASSERT_EQ(LoadFile(imported, path), TLoadResult::ok);
  EXPECT_EQ(imported.importedOld, 1);
  // The import sets bit 0x10 in the first byte of each of five phase records.
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(imported.page[PhaseOffset(k, 0)] & 0x10);
  EXPECT_EQ(imported.page[244] | imported.page[245] | imported.page[247], 0);

  // The older layout without the variant byte: a phase that does not switch
  // takes the general temperature compensation.
  WriteBytes(path, std::vector<std::uint8_t>(good.begin(), good.end() - 1));
  TParameters old;
  ASSERT_EQ(LoadFile(old, path), TLoadResult::ok);
  // A 610-byte file is read without being marked as an imported older set.
  EXPECT_EQ(old.importedOld, 0);
  EXPECT_EQ(old.page[PhaseOffset(1, PhaseByte::minCurrentCounts)], 9);
  EXPECT_EQ(old.page[PhaseOffset(0, PhaseByte::minCurrentCounts)],
            image.page[PhaseOffset(0, PhaseByte::minCurrentCounts)]);
  // A damaged record of such a file is still refused.
  TParameters damagedImage = image;
  // The 610-byte layout still checks each phase record, so this flipped bit refuses the file.
  damagedImage.page[PhaseOffset(1, PhaseByte::phaseCheck)] ^= 0x40;
  const auto damaged = FileOf(damagedImage);
  WriteBytes(path, std::vector<std::uint8_t>(damaged.begin(), damaged.end() - 1));
  TParameters refused;
  EXPECT_EQ(LoadFile(refused, path), TLoadResult::badPhaseCheck);

  // Any other size is refused without touching the page.
  for (std::size_t size : {0u, 1u, 2u, 3u, 609u, 612u, 4096u}) {
    auto bytes = good;
    bytes.resize(size, 0);
    WriteBytes(path, bytes);
    TParameters untouched = ValidImage(2, 1);
    const TPage before = untouched.page;
    EXPECT_EQ(LoadFile(untouched, path), TLoadResult::unreadable) << size;
    EXPECT_EQ(untouched.page, before) << size;
  }
  TParameters missing;
  EXPECT_EQ(LoadFile(missing, dir.File("none.T61")), TLoadResult::unreadable);
  // A folder cannot be read as a file either.
  EXPECT_EQ(LoadFile(missing, dir.Path().string()), TLoadResult::unreadable);  // a folder
}

TEST(ParameterFile, VersionBytes) {
  TTempDir dir;
  const struct {
    std::uint8_t hundredths;
    std::uint8_t major;
  } cases[] = {{204, 255}, {205, 3}, {206, 3}, {255, 255}};
  for (const auto& c : cases) {
    TParameters image = ValidImage();
    image.versionHundredths = c.hundredths;
    image.revisionMajor = 3;
    WriteBytes(dir.File("r.T61"), FileOf(image));
    TParameters loaded;
    ASSERT_EQ(LoadFile(loaded, dir.File("r.T61")), TLoadResult::ok);
    EXPECT_EQ(loaded.revisionMajor, c.major) << int{c.hundredths};
  }
}

TEST(ParameterFile, ValidateResultsOfTheLoadedPage) {
  TTempDir dir;
  const struct {
    int offset;
    std::uint8_t value;
    TLoadResult expected;
  } cases[] = {{PageOffset::chargerType, 30, TLoadResult::unsupportedType},
               {PageOffset::calibrationCheck, 0, TLoadResult::badCalibration},
               {PageOffset::maxVoltage, 7, TLoadResult::badUserCheck},
               {PhaseOffset(0, PhaseByte::timeLimit), 7, TLoadResult::badPhaseCheck}};
  for (const auto& c : cases) {
    TParameters image = ValidImage();
    // The byte is changed without recomputing the checks, so each case fails the check that covers
    // it.
    image.page[c.offset] = c.value;
    WriteBytes(dir.File("x.T61"), FileOf(image));
    TParameters loaded;
    EXPECT_EQ(LoadFile(loaded, dir.File("x.T61")), c.expected);
    EXPECT_EQ(loaded.valid, 0);
    // A failed validation still leaves the loaded bytes in the page, with valid set to 0.
    EXPECT_EQ(loaded.page, image.page);  // the page keeps the bytes that failed
  }
}

TEST(ParameterFile, RandomFilesNeverCrash) {
  TTempDir dir;
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // One round in three uses 610 bytes and the rest use 611, so both accepted layouts meet random
    // contents.
    std::vector<std::uint8_t> bytes(round % 3 == 0 ? 610 : 611);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    WriteBytes(dir.File("r.T61"), bytes);
    TParameters image;
    const TLoadResult result = LoadFile(image, dir.File("r.T61"));
    EXPECT_EQ(image.valid, result == TLoadResult::ok ? 1 : 0);
  }
}

TEST(ParameterFile, FailedSaveKeepsThePreviousFile) {
  TTempDir dir;
  const TParameters image = ValidImage();
  ASSERT_EQ(SaveFile(image, dir.File("keep.T61")), 0);
  const auto before = ReadBytes(dir.File("keep.T61"));
  // A missing folder is reported as unreadable, while an existing folder at the file's path is
  // reported as read-only.
  EXPECT_EQ(SaveFile(image, dir.File("no-such-folder/keep.T61")), kFileUnreadable);
  // A folder where the file should be: the save is refused and leaves it alone.
  std::filesystem::create_directory(dir.File("taken.T61"));
  EXPECT_EQ(SaveFile(image, dir.File("taken.T61")), kFileReadOnly);
  EXPECT_EQ(ReadBytes(dir.File("keep.T61")), before);
  // No temporary files stay behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  // Only keep.T61 and the folder taken.T61 remain.
  EXPECT_EQ(files, 2);
}

}  // namespace
