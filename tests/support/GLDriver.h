// Mesa unloads its driver when the last GL context goes away, and
// LeakSanitizer then reports the driver's allocations from an "<unknown
// module>". A test that makes a GL context calls this first; it keeps the
// driver loaded for the rest of the process. Loading it costs a few hundred
// milliseconds, so tests that draw nothing do not pay it.
#pragma once

namespace testsupport {

void keepGLDriverLoaded();

}  // namespace testsupport
