// Property lists arrive from resource files: any bytes must give a container
// (possibly empty) and a log line, never a crash.
#include <cstddef>
#include <cstdint>

#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    engine::ValueMap map = engine::PropertyList::readMap(text, size, "fuzz");
    engine::PropertyList::writeMap(map);
    engine::PropertyList::readVector(text, size, "fuzz");
    return 0;
}
