/*
 * Reads and writes parameter files. A file holds 256 pad bytes, then 256 scrambled bytes from
 * which the page is recovered by XOR with the pad, the index and a key, then two check bytes over
 * the scrambled half, three version bytes and, in the current layout, a variant byte. LoadFile
 * checks the file and converts older variants before Validate. ParameterFileBytes builds the
 * inverse with a fresh pad, and SaveFile hands it to WriteFileAtomically.
 */
#include "files/ParameterFile.h"

#include <filesystem>
#include <random>

#include "base/AtomicFile.h"

namespace {

constexpr std::uint8_t kScrambleKey = 0xC5;
constexpr std::uint8_t kCheckSeed = 0x17;
constexpr std::size_t kScrambled = 256;
constexpr std::size_t kXorCheck = 590, kSumCheck = 591;
constexpr std::size_t kVersion = 592, kRevisionMajor = 593, kRevisionMinor = 594;
constexpr std::size_t kSecondFiller = 595;
constexpr std::size_t kVariant = 610;
constexpr std::uint8_t kVariantCurrent = 0, kVariantOlderGeneration = 2;

std::uint8_t RandomByte() {
  // One a thread: files are saved on many at once.
  thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<std::uint8_t>(generator() & 0xFF);
}

}  // namespace

// For ".T61", "set" becomes "set.T61", while "set.t62" is kept as it is.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  return std::filesystem::path(path).has_extension() ? path : path + extension;
}

TLoadResult LoadResultOf(TValidity validity) {
  // The cast keeps the numbers of TValidity, which the TLoadResult check values take over.
  return static_cast<TLoadResult>(validity);
}

bool PageRead(TLoadResult result) {
  return result != TLoadResult::unreadable && result != TLoadResult::variantUnknown;
}

TLoadResult LoadFile(TParameters& image, const std::string& path) {
  const auto file = ReadSmallFile(path, kParameterFileSize);
  if (!file || (file->size() != kParameterFileSize && file->size() != kOldLayoutFileSize))
    return TLoadResult::unreadable;
  const std::vector<std::uint8_t>& f = *file;

  // From here on the page is the file's: it is valid only once it passes.
  image.valid = false;
  std::uint8_t xorCheck = kCheckSeed, sumCheck = kCheckSeed;
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint8_t s = f[kScrambled + i];
    image.page[i] = static_cast<std::uint8_t>(f[i] ^ s ^ i ^ kScrambleKey);
    xorCheck ^= s;
    sumCheck = static_cast<std::uint8_t>(sumCheck + s);
  }
  // The version is taken before the check test, so a file refused on its checks still leaves it in
  // the image.
  image.SetVersionFromFile(f[kVersion], f[kRevisionMajor], f[kRevisionMinor]);
  // One check byte that agrees is enough.
  if (xorCheck != f[kXorCheck] && sumCheck != f[kSumCheck]) return TLoadResult::unreadable;

  image.importedOld = false;
  // Only a 611-byte file holds the variant byte; a 610-byte file is the old layout.
  if (f.size() == kParameterFileSize) {
    if (f[kVariant] == kVariantOlderGeneration) {
      image.ConvertOlderGeneration();
      image.importedOld = true;
    } else if (f[kVariant] != kVariantCurrent) {
      return TLoadResult::variantUnknown;
    }
  } else {
    image.ConvertOldLayout();
  }
  if (const TValidity result = image.Validate(); result != kValid) return LoadResultOf(result);
  image.valid = true;
  return TLoadResult::ok;
}

std::vector<std::uint8_t> ParameterFileBytes(const TParameters& image) {
  std::vector<std::uint8_t> f(kParameterFileSize);
  std::uint8_t xorCheck = kCheckSeed, sumCheck = kCheckSeed;
  for (std::size_t i = 0; i < 256; ++i) {
    f[i] = RandomByte();
    // s is chosen so that LoadFile's f[i] ^ s ^ i ^ key gives back page[i].
    const auto s = static_cast<std::uint8_t>(f[i] ^ i ^ image.page[i] ^ kScrambleKey);
    f[kScrambled + i] = s;
    xorCheck ^= s;
    sumCheck = static_cast<std::uint8_t>(sumCheck + s);
  }
  // Bytes from 512 up to the check bytes, and those between the version and the variant, are
  // random filler.
  for (std::size_t i = 512; i < kXorCheck; ++i) f[i] = RandomByte();
  f[kXorCheck] = xorCheck;
  f[kSumCheck] = sumCheck;
  f[kVersion] = image.versionHundredths;
  f[kRevisionMajor] = image.revisionMajor;
  f[kRevisionMinor] = image.revisionMinor;
  for (std::size_t i = kSecondFiller; i < kVariant; ++i) f[i] = RandomByte();
  f[kVariant] = kVariantCurrent;
  return f;
}

TFileResult SaveFile(const TParameters& image, const std::string& path) {
  switch (WriteFileAtomically(path, ParameterFileBytes(image))) {
    case TWriteResult::written: return kFileOk;
    case TWriteResult::readOnly: return kFileReadOnly;
    // Any failure to write is reported as kFileUnreadable.
    case TWriteResult::failed: break;
  }
  return kFileUnreadable;
}
