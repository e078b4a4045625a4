// Bitmap-font descriptions (".fnt", text or binary) come with the game's
// data: damaged bytes must parse partially or fail, never read past the
// file. Each input is written to a file in /dev/shm, the way the parser
// meets it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/renderer/BMFontConfiguration.h"

namespace {

// A plain array: the exit handler runs after static strings are gone.
char filePath[] = "/dev/shm/gearfront-fuzz-font-XXXXXX";

const char* path() {
    static const bool made = [] {
        const int fd = ::mkstemp(filePath);
        if (fd < 0) __builtin_trap();
        ::close(fd);
        std::atexit([] { ::unlink(filePath); });
        return true;
    }();
    (void)made;
    return filePath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    FILE* file = std::fopen(path(), "wb");
    if (!file) __builtin_trap();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (engine::BMFontConfiguration* config = engine::BMFontConfiguration::create(path())) {
        for (const engine::BMFontDef& def : config->getCharacters())
            (void)config->findCharacter(def.charID);
        (void)config->getKerning('A', 'V');
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
