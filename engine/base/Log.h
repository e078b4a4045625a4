// The engine's single diagnostic output.
//
// `log` formats printf-style, cuts the text to kMaxLogLength characters,
// appends a newline and writes it to standard output. `log` never creates
// anything: it is safe to call from any thread and during start-up or shutdown.
#pragma once

#include <cstddef>

namespace engine {

inline constexpr std::size_t kMaxLogLength = 16380;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The constant engine version text.
const char* getEngineVersion();

}  // namespace engine
