/*
 * Implements the string helpers. format renders into a heap buffer of kMaxFormatBuffer bytes and
 * copies it up to the first terminator. The converters pass through code points: UTF-8 is read
 * with decodeUTF8 and written with appendUTF8, and UTF-16 is read and written as single units or
 * surrogate pairs. Each converter builds its result in a local string and moves it into out only
 * once the whole input has converted. The remaining functions classify or trim single UTF-16
 * units.
 */
#include "engine/base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace engine::StringUtils {

std::string format(const char* format, ...) {
    // With nothrow, a failed allocation gives a null buffer, and the function returns an empty
    // string instead of throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxFormatBuffer]);
    if (!buffer) return {};
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer.get(), kMaxFormatBuffer, format, args);
    va_end(args);
    // A negative count marks an encoding error. A count at or above the buffer size means the text
    // was cut, and the shortened text is still returned, because vsnprintf terminates it within
    // the buffer.
    if (written < 0) return {};
    return std::string(buffer.get());
}

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Decodes one well-formed UTF-8 sequence starting at text[i], advancing i.
bool decodeUTF8(const std::string& text, std::size_t& i, char32_t* codePoint) {
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byteAt(i);
    if (lead < 0x80) {
        *codePoint = lead;
        ++i;
        return true;
    }

    int trailing;
    // The accepted range of the first trailing byte excludes overlong forms,
    // encoded surrogates and code points above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads from 0x80 to 0xC1 and above 0xF4 match no branch and fail in the final else.
    if (inRange(lead, 0xC2, 0xDF)) {
        trailing = 1;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        trailing = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        trailing = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    // The count includes the lead byte: a lead at the last index leaves 1 byte, which is not
    // enough even for one trailing byte.
    if (text.size() - i <= static_cast<std::size_t>(trailing)) return false;

    // Keeps the payload bits of the lead, masking with 0x1F, 0x0F or 0x07 for 1, 2 or 3 trailing
    // bytes. For C3 A9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x3F >> trailing);
    for (int k = 1; k <= trailing; ++k) {
        unsigned char byte = byteAt(i + k);
        if (k == 1 ? !inRange(byte, low, high) : !inRange(byte, 0x80, 0xBF)) return false;
        value = (value << 6) | (byte & 0x3F);
    }
    i += trailing + 1;
    *codePoint = value;
    return true;
}

void appendUTF8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out) {
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    std::u16string converted;
    converted.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        if (!decodeUTF8(utf8, i, &cp)) return false;
        // For U+1F600: 0x1F600 - 0x10000 = 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and
        // the low unit 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            converted.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            converted.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            converted.push_back(static_cast<char16_t>(cp));
        }
    }
    // Text ends at an embedded U+0000, as it would for a C string.
    std::size_t end = converted.find(u'\0');
    if (end != std::u16string::npos) converted.resize(end);
    out = std::move(converted);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out) {
    if (utf16.empty()) {
        out.clear();
        return true;
    }
    std::u16string swapped;
    const std::u16string* units = &utf16;
    // A first unit of 0xFFFE means the bytes are swapped. Every unit of a copy is byte-swapped,
    // which turns the mark into 0xFEFF so that the next line skips it.
    if (utf16[0] == 0xFFFE) {
        swapped = utf16;
        for (char16_t& u : swapped)
            u = static_cast<char16_t>((u << 8) | (u >> 8));
        units = &swapped;
    }
    std::size_t i = (*units)[0] == 0xFEFF ? 1 : 0;

    std::string converted;
    // Each unit gives at most three bytes, and a pair gives four bytes from two units, so this
    // reserve covers the whole result.
    converted.reserve((units->size() - i) * 3);
    for (; i < units->size(); ++i) {
        char16_t u = (*units)[i];
        char32_t cp = u;
        if (isHighSurrogate(u)) {
            if (i + 1 >= units->size() || !isLowSurrogate((*units)[i + 1])) {
                out.clear();
                return false;
            }
            // The ++i consumes the low surrogate, so the loop's own increment then moves past the
            // pair.
            cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + ((*units)[++i] - 0xDC00);
        } else if (isLowSurrogate(u)) {
            out.clear();
            return false;
        }
        appendUTF8(cp, converted);
    }
    out = std::move(converted);
    return true;
}

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Takes a single UTF-16 unit, so characters outside the Basic Multilingual Plane never reach these
// ranges.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) ||
           (ch >= 0x3100 && ch <= 0x31BF) || (ch >= 0x31C0 && ch <= 0x4DFF) ||
           (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

void trimUTF16Vector(std::vector<char16_t>& str) {
    std::size_t end = str.size();
    // A vector made only of spaces ends up empty.
    while (end > 0 && isUnicodeSpace(str[end - 1]))
        --end;
    str.resize(end);
}

int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c) {
    // Scans from the back. For {a, b, b} with c = b it returns 0; an empty vector skips the loop.
    for (std::size_t i = str.size(); i > 0; --i) {
        if (str[i - 1] != c) return static_cast<int>(i - 1);
    }
    return -1;
}

}  // namespace engine::StringUtils
