// In-memory decompression for resource files that arrive compressed.
//
// The image loader tests freshly read bytes with the recognisers below and,
// on a match, swaps them for the unpacked bytes. Two formats are understood:
// zlib or gzip streams, and the engine's CCZ container (a 16-byte big-endian
// header in front of a zlib stream). Buffers handed back come from malloc
// and belong to the caller. Nothing here keeps state; any thread may call.
#pragma once

#include <cstddef>

namespace engine::ZipUtils {

// No inflated buffer ever grows past this, whatever a stream or header claims.
inline constexpr std::size_t kMaxInflatedSize = 256u * 1024u * 1024u;
// The first output size tried when nothing better is known.
inline constexpr std::size_t kDefaultInflateHint = 256u * 1024u;

bool isGZipBuffer(const unsigned char* buffer, std::size_t length);
bool isCCZBuffer(const unsigned char* buffer, std::size_t length);

// Inflates a zlib or gzip stream. Returns the inflated length with *out
// holding the bytes, or 0 with *out null when the stream is damaged, ends
// early, or would inflate past maxSize.
std::size_t inflateMemory(const unsigned char* in, std::size_t inLength, unsigned char** out);
std::size_t inflateMemoryWithHint(const unsigned char* in, std::size_t inLength, unsigned char** out,
                                  std::size_t outLengthHint, std::size_t maxSize = kMaxInflatedSize);

// Unpacks a CCZ container. Returns the declared uncompressed length with *out
// holding that many bytes (a payload that inflates short is zero-filled), or
// -1 with *out null on any failure.
int inflateCCZBuffer(const unsigned char* buffer, std::size_t length, unsigned char** out);

}  // namespace engine::ZipUtils
