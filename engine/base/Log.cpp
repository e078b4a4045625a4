#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/Console.h"

namespace engine {

namespace {
// Held while a line is offered, so the console cannot go away mid-call.
std::mutex g_consoleMutex;
Console* g_console = nullptr;
}  // namespace

void setLogConsole(Console* console) {
    std::lock_guard<std::mutex> lock(g_consoleMutex);
    g_console = console;
}

namespace {

void write(std::FILE* stream, const char* format, va_list args) {
    // Room for the cut text, the newline and the terminator.
    char buffer[kMaxLogLength + 2];
    int written = std::vsnprintf(buffer, kMaxLogLength + 1, format, args);
    std::size_t length = 0;
    if (written > 0) length = static_cast<std::size_t>(written) < kMaxLogLength ? written : kMaxLogLength;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::fwrite(buffer, 1, length + 1, stream);
    std::fflush(stream);

    std::lock_guard<std::mutex> lock(g_consoleMutex);
    if (g_console) g_console->log(buffer);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(stdout, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(stderr, format, args);
    va_end(args);
}

const char* getEngineVersion() {
    return "engine 3.6";
}

}  // namespace engine
