// The engine's single diagnostic output.
//
// `log` formats printf-style, cuts the text to kMaxLogLength characters,
// appends a newline and writes it to standard output (`logError` to standard
// error). When a console is
// registered (the Director registers its own), the line is offered to it too.
// `log` never creates anything: it is safe to call from any thread and during
// start-up or shutdown.
#pragma once

#include <cstddef>

namespace engine {

class Console;

inline constexpr std::size_t kMaxLogLength = 16380;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// As `log`, to standard error: for failures the user must see apart from the
// program's ordinary output (a window that cannot open, a file that cannot
// be written).
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes `console` (or nobody, with null) receive every logged line. Once the
// call returns, no `log` call is still inside the previous console.
void setLogConsole(Console* console);

// The constant engine version text.
const char* getEngineVersion();

}  // namespace engine
