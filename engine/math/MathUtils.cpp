/*
 * Parses brace-delimited point, size and rectangle texts into math types, and provides the
 * engine's text-to-double conversion and power-of-two rounding. The three parsers share parsePair
 * and convert each piece through utils::atof, so malformed text yields a zero value rather than an
 * error.
 */
#include "engine/math/MathUtils.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The raw text of the two halves, held before conversion to numbers.
struct Pair {
    std::string first;
    std::string second;
};

// Splits "{a,b}" into "a" and "b", both non-empty, nothing else between the braces.
bool parsePair(const std::string& text, Pair* out) {
    if (text.empty()) return false;
    std::size_t open = text.find('{');
    std::size_t close = text.find('}');
    // Only the first '{' and the first '}' are used. For example, "{1,2}" gives the content "1,2".
    if (open == std::string::npos || close == std::string::npos || close < open) return false;

    std::string content = text.substr(open + 1, close - open - 1);
    // Nested braces are rejected, so a rectangle text is never read as a point.
    if (content.empty() || content.find_first_of("{}") != std::string::npos) return false;

    std::size_t comma = content.find(',');
    // Exactly one comma is allowed; "{1,2,3}" fails.
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos) return false;
    out->first = content.substr(0, comma);
    out->second = content.substr(comma + 1);
    return !out->first.empty() && !out->second.empty();
}

float toFloat(const std::string& piece) {
    // Pieces are neither trimmed nor validated, so "{a,b}" passes parsePair and strtod reads 0
    // from each half.
    return static_cast<float>(utils::atof(piece.c_str()));
}

}  // namespace

Vec2 PointFromString(const std::string& text) {
    Pair pair;
    if (!parsePair(text, &pair)) return {};
    return {toFloat(pair.first), toFloat(pair.second)};
}

Size SizeFromString(const std::string& text) {
    Pair pair;
    if (!parsePair(text, &pair)) return Size::ZERO;
    return {toFloat(pair.first), toFloat(pair.second)};
}

Rect RectFromString(const std::string& text) {
    if (text.empty()) return Rect::ZERO;
    std::size_t open = text.find('{');
    std::size_t close = std::string::npos;
    std::size_t from = 0;
    // Finds the third '}', the outer close of "{{x,y},{w,h}}". Fewer than three closing braces
    // gives the zero rectangle.
    for (int found = 0; found < 3; ++found) {
        close = text.find('}', from);
        if (close == std::string::npos) return Rect::ZERO;
        from = close + 1;
    }
    if (open == std::string::npos || close < open) return Rect::ZERO;

    std::string content = text.substr(open + 1, close - open - 1);
    // pointEnd is the point's closing brace, and the comma after it splits the two halves. For
    // example, "{1,2},{3,4}" splits into "{1,2}" and "{3,4}".
    std::size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos) return Rect::ZERO;
    std::size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos) return Rect::ZERO;

    Pair point;
    Pair size;
    if (!parsePair(content.substr(0, comma), &point) || !parsePair(content.substr(comma + 1), &size)) {
        return Rect::ZERO;
    }
    return {toFloat(point.first), toFloat(point.second), toFloat(size.first), toFloat(size.second)};
}

int nextPowerOfTwo(int x) {
    // The next power above 2^30 would overflow int.
    if (x <= 0 || x > (1 << 30)) return 0;
    // Subtracting one keeps exact powers unchanged, and the shifts copy the top set bit into every
    // lower bit. For example, 100 becomes 99, then 127, then 128.
    unsigned int y = static_cast<unsigned int>(x) - 1;
    y |= y >> 1;
    y |= y >> 2;
    y |= y >> 4;
    y |= y >> 8;
    y |= y >> 16;
    return static_cast<int>(y + 1);
}

namespace utils {

double atof(const char* text) {
    if (!text) return 0.0;
    constexpr std::size_t kBufferSize = 256;
    char buffer[kBufferSize];
    // The copy into a fixed buffer lets the cut below avoid writing to the caller's string; longer
    // text is truncated at 255 characters.
    std::strncpy(buffer, text, kBufferSize - 1);
    buffer[kBufferSize - 1] = '\0';

    // Keeps at most seven digits after the decimal point.
    if (const char* dot = std::strchr(buffer, '.')) {
        // Cutting at dot + 8 keeps the dot and seven digits. For example, "1.123456789" becomes
        // "1.1234567".
        std::size_t cut = static_cast<std::size_t>(dot - buffer) + 8;
        if (cut < kBufferSize) buffer[cut] = '\0';
    }
    return std::strtod(buffer, nullptr);
}

}  // namespace utils

}  // namespace engine
