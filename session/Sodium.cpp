/*
 * Wraps the libsodium calls that the PIN hash and the signatures share: one start of the library,
 * and base64 in the original alphabet without padding, in both directions.
 */
#include "session/Sodium.h"

#include <sodium.h>

#include <vector>

namespace {

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

}  // namespace

bool SodiumReady() {
  // A function-local static runs sodium_init once and keeps its result for every later call.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string Base64(const unsigned char* bytes, std::size_t size) {
  std::vector<char> text(sodium_base64_encoded_len(size, kBase64));
  sodium_bin2base64(text.data(), text.size(), bytes, size, kBase64);
  return text.data();
}

bool ReadBase64(std::string_view text, unsigned char* bytes, std::size_t size) {
  std::size_t length = 0;
  const char* end = nullptr;
  // Empty text, a decoded length other than `size`, and characters left unparsed after the base64
  // each make the read fail.
  return !text.empty() &&
         sodium_base642bin(bytes, size, text.data(), text.size(), nullptr, &length, &end,
                           kBase64) == 0 &&
         length == size && end == text.data() + text.size();
}
