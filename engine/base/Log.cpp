#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

void log(const char* format, ...) {
    // Room for the cut text, the newline and the terminator.
    char buffer[kMaxLogLength + 2];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, kMaxLogLength + 1, format, args);
    va_end(args);
    std::size_t length = 0;
    if (written > 0) length = static_cast<std::size_t>(written) < kMaxLogLength ? written : kMaxLogLength;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::fwrite(buffer, 1, length + 1, stdout);
    std::fflush(stdout);
}

const char* getEngineVersion() { return "engine 3.6"; }

}  // namespace engine
