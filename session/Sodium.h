#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the PIN hash and the configuration signatures share of libsodium.

// libsodium started once; false when it cannot start.
bool SodiumReady();

// Base64 of the original alphabet without padding.
std::string Base64(const unsigned char* bytes, std::size_t size);
// Exactly `size` bytes in canonical base64 of that form, nothing else.
bool ReadBase64(std::string_view text, unsigned char* bytes, std::size_t size);
