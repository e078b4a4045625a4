/*
 * Decodes base64 through a 256-entry table built at compile time. base64Decode sizes and allocates
 * the output buffer. decodeInto then packs six bits per alphabet symbol and emits three bytes for
 * every four symbols, writing the trailing one or two bytes only when padding was seen.
 */
#include "engine/base/Base64.h"

#include <array>
#include <cstdio>
#include <new>

#include "engine/base/Assert.h"

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotInAlphabet = 0xFF;

// Every byte outside the alphabet, '=' included, maps to kNotInAlphabet; each of the 64 alphabet
// symbols maps to its index.
constexpr std::array<unsigned char, 256> makeDecodeTable() {
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = kNotInAlphabet;
    for (unsigned char i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<unsigned char, 256> kDecodeTable = makeDecodeTable();

// Decodes into out, which holds at least length * 3 / 4 + 1 bytes. Returns false
// for a padded text that ends with a single symbol.
bool decodeInto(const unsigned char* in, std::size_t length, unsigned char* out, std::size_t* written) {
    std::size_t n = 0;
    unsigned int bits = 0;
    int pending = 0;
    bool padded = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (in[i] == '=') {
            padded = true;
            break;
        }
        unsigned char value = kDecodeTable[in[i]];
        if (value == kNotInAlphabet) continue;
        // bits is reset after every fourth symbol, so it never holds more than 24 bits.
        bits = (bits << 6) | value;
        if (++pending == 4) {
            out[n++] = static_cast<unsigned char>(bits >> 16);
            out[n++] = static_cast<unsigned char>(bits >> 8);
            out[n++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    if (padded) {
        if (pending == 1) {
            std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
            return false;
        }
        // Two leftover symbols hold 12 bits, which is one byte plus 4 spare bits; three hold 18
        // bits, which is two bytes plus 2 spare bits.
        if (pending == 2) {
            out[n++] = static_cast<unsigned char>(bits >> 4);
        } else if (pending == 3) {
            out[n++] = static_cast<unsigned char>(bits >> 10);
            out[n++] = static_cast<unsigned char>(bits >> 2);
        }
    }
    *written = n;
    return true;
}

}  // namespace

std::size_t base64Decode(const unsigned char* in, std::size_t length, std::unique_ptr<unsigned char[]>& out) {
    ENGINE_ASSERT(in || length == 0);
    out.reset();
    // floor(length * 3 / 4) + 1 without the product overflowing.
    std::size_t capacity = length / 4 * 3 + length % 4 * 3 / 4 + 1;
    // Example: 6 bytes of text give 3 + 1 + 1 = 5 bytes of room, and six symbols can yield at most
    // 4 bytes.
    out.reset(new (std::nothrow) unsigned char[capacity]);
    if (!out) return 0;

    std::size_t written = 0;
    // A failure and an empty success both return 0; only out tells them apart, null versus
    // allocated.
    if (!decodeInto(in, length, out.get(), &written)) {
        std::fputs("Base64Utils: error decoding", stdout);
        out.reset();
        return 0;
    }
    return written;
}

}  // namespace engine
