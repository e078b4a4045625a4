// Base64 decoding, used to bring byte values over from the legacy settings file.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

// Decodes `length` bytes of base64 text into a new buffer and returns the number of
// bytes decoded. Bytes outside the alphabet are skipped, decoding stops at the first
// '=', and symbols left over at the end of unpadded text are dropped. A padded text
// with a single leftover symbol is an error: both errors are reported, `out` is null
// and 0 is returned. On success `out` holds the bytes (allocated even when none).
std::size_t base64Decode(const unsigned char* in, std::size_t length, std::unique_ptr<unsigned char[]>& out);

}  // namespace engine
