// Text helpers shared by the engine: printf-style formatting into a string,
// and (below) UTF-8 / UTF-16 conversion and the character classes that line
// breaking needs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine::StringUtils {

// Formatted text is cut to one character less than this.
inline constexpr std::size_t kMaxFormatBuffer = 102400;

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strict conversion of well-formed UTF-8. The result ends at the first U+0000.
// Fails on any ill-formed sequence and then leaves `out` unchanged.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);

// Strict conversion of well-formed UTF-16; a leading byte-order mark (either byte
// order) is honoured and dropped. Fails on an unpaired surrogate and then empties `out`.
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

bool isUnicodeSpace(char16_t ch);
bool isCJKUnicode(char16_t ch);

// Erases every trailing Unicode space.
void trimUTF16Vector(std::vector<char16_t>& str);

// Index of the last element that differs from c; -1 when there is none.
int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c);

}  // namespace engine::StringUtils
