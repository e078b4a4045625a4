// Number ranges and frame groups of the action language.
#include "qk/loadxml/internal/ActionArguments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>

#include "qk/Common.h"
#include "qk/DataFault.h"

namespace engine::xmlLoader::internal {

namespace {

// One generator for every draw, apart from the C library's rand(), so that a
// test (or a replay) can seed the draws without touching anything else.
std::mt19937& generator() {
    static std::mt19937 draws;
    return draws;
}

// Truncation toward zero that saturates at the int limits like strToInt does;
// NaN reads as 0. A plain cast of an out-of-range float is undefined.
int truncated(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The pieces of the group behind the marker, without the group's closing
// bracket. The marker and what precedes it go only when it opens the group
// (at its first character, or its second behind the "[").
std::vector<std::string> piecesAfter(const std::string& group, std::string_view marker) {
    const std::size_t at = group.find(marker);
    std::string text = at <= 1 ? group.substr(at + marker.size()) : group;
    if (!text.empty() && text.back() == ']') text.pop_back();
    std::vector<std::string> pieces;
    split(pieces, text, ',');
    return pieces;
}

std::string padded(long long number, std::size_t width) {
    std::string digits(width + 24, '\0');
    const int written =
        std::snprintf(digits.data(), digits.size(), "%0*lld", static_cast<int>(width), number);
    digits.resize(static_cast<std::size_t>(std::max(written, 0)));
    return digits;
}

// "pattern, piece, piece...": every piece a number or a range "l:r", each
// number printed as wide as the longest number text of the list.
bool indexedNames(const std::vector<std::string>& list, std::vector<std::string>& out) {
    const std::string& pattern = list.front();
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string stem = pattern.substr(0, dot);
    const std::string extension = pattern.substr(dot);

    struct Span {
        long long first;
        long long last;
    };
    std::vector<Span> spans;
    std::size_t width = 0;
    long long total = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const std::string& piece = list[i];
        const std::size_t colon = piece.find(':');
        const std::string first = colon == std::string::npos ? piece : piece.substr(0, colon);
        const std::string last = colon == std::string::npos ? piece : piece.substr(colon + 1);
        width = std::max({width, first.size(), last.size()});
        const Span span{strToInt(first), strToInt(last)};
        total += std::llabs(span.last - span.first) + 1;
        if (total > static_cast<long long>(kMaxFrames)) return false;
        spans.push_back(span);
    }
    for (const Span& span : spans) {
        const long long step = span.first <= span.last ? 1 : -1;
        for (long long index = span.first;; index += step) {
            out.push_back(stem + padded(index, width) + extension);
            if (index == span.last) break;
        }
    }
    return true;
}

}  // namespace

float drawFraction(std::uint32_t draw) {
    return static_cast<float>(draw) * 0x1p-31f;
}

std::uint32_t nextDraw() {
    return static_cast<std::uint32_t>(generator()() >> 1);
}

void seedDraws(std::uint32_t seed) {
    generator().seed(seed);
}

float readFloat(const std::string& text) {
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) return strToFloat(text);
    const float l = strToFloat(text.substr(0, dots));
    const float r = strToFloat(text.substr(dots + 2));
    DATA_ASSERT(l <= r, currentDataPlace(text));
    const float v = l + (r - l) * drawFraction(nextDraw());
    ENGINE_ASSERT(v >= l && v <= r);
    return v;
}

int readInt(const std::string& text) {
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) return strToInt(text);
    const int l = truncated(strToFloat(text.substr(0, dots)));
    const int r = truncated(strToFloat(text.substr(dots + 2)));
    DATA_ASSERT(l <= r, currentDataPlace(text));
    // The offset in single precision as the format defines it, added to the
    // bound in double: the sum stays exact for bounds near the int limits,
    // and the check before the cast keeps a value that rounded out of range
    // from ever reaching it.
    const float offset = (static_cast<float>(r) - static_cast<float>(l)) * drawFraction(nextDraw());
    const double v = std::trunc(static_cast<double>(l) + static_cast<double>(offset));
    ENGINE_ASSERT(v >= l && v <= r);
    return static_cast<int>(v);
}

bool frameNames(const std::string& groupText, std::vector<std::string>& names) {
    std::string group = groupText;
    std::string folder;
    if (const std::size_t at = group.find("folder:"); at <= 1) {
        const std::size_t start = at + 7;
        const std::size_t comma = group.find(',', start);
        if (comma == std::string::npos) {
            folder = group.substr(start);
            group.clear();
        } else {
            folder = group.substr(start, comma - start);
            group = group.substr(comma + 1);
        }
    }

    std::vector<std::string> found;
    if (group.find("frames:") != std::string::npos) {
        found = piecesAfter(group, "frames:");
        if (found.size() > kMaxFrames) return false;
    } else if (group.find("indexes:") != std::string::npos) {
        const std::vector<std::string> list = piecesAfter(group, "indexes:");
        DATA_ASSERT(list.size() >= 2, currentDataPlace(groupText));
        if (!indexedNames(list, found)) return false;
    } else {
        DATA_ASSERT(0, currentDataPlace(groupText));
    }
    for (const std::string& name : found)
        names.push_back(folder + name);
    return true;
}

}  // namespace engine::xmlLoader::internal
