#include "engine/base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace engine::StringUtils {

std::string format(const char* format, ...) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxFormatBuffer]);
    if (!buffer) return {};
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer.get(), kMaxFormatBuffer, format, args);
    va_end(args);
    if (written < 0) return {};
    return std::string(buffer.get());
}

}  // namespace engine::StringUtils
