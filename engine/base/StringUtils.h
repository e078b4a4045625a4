// Text helpers shared by the engine: printf-style formatting into a string,
// and (below) UTF-8 / UTF-16 conversion and the character classes that line
// breaking needs.
#pragma once

#include <cstddef>
#include <string>

namespace engine::StringUtils {

// Formatted text is cut to one character less than this.
inline constexpr std::size_t kMaxFormatBuffer = 102400;

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine::StringUtils
