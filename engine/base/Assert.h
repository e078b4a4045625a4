// Always-on checks for the invariants the engine is built on.
//
// Unlike <cassert>, ENGINE_ASSERT stays active in every build type: a broken
// invariant logs the source file, the function and the failed expression and
// then stops the program, instead of running on into undefined behaviour.
#pragma once

namespace engine {

[[noreturn]] void assertionFailed(const char* file, const char* function, const char* expression,
                                  const char* message);

// Called by assertionFailed after the report, in place of abort. It must not
// return (a handler that does still ends in abort). Only fuzz targets install
// one: a handler that throws lets an assertion end one input, not the run.
using AssertionHandler = void (*)(const char* file, const char* function, const char* expression,
                                  const char* message);
// Null restores the abort.
void setAssertionHandler(AssertionHandler handler);

}  // namespace engine

#define ENGINE_ASSERT(expr)                                                         \
    do {                                                                            \
        if (!(expr)) ::engine::assertionFailed(__FILE__, __func__, #expr, nullptr); \
    } while (false)

// As ENGINE_ASSERT, with a short explanation added to the report.
#define ENGINE_ASSERT_MSG(expr, msg)                                              \
    do {                                                                          \
        if (!(expr)) ::engine::assertionFailed(__FILE__, __func__, #expr, (msg)); \
    } while (false)
