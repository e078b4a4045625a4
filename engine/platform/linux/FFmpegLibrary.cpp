#include "engine/platform/linux/FFmpegLibrary.h"

#include "engine/platform/linux/LoaderLock.h"

#include <dlfcn.h>

#include <iterator>
#include <string>
#include <thread>

namespace engine {

namespace {

struct Loaded {
    FFmpegLibrary functions;
    std::string error;
    bool ok = false;
};

// Each later library needs the earlier ones: they are opened in that order,
// global so that each finds the symbols of those before it.
constexpr const char* kSonames[] = {GEARFRONT_AVUTIL_SONAME, GEARFRONT_SWRESAMPLE_SONAME,
                                    GEARFRONT_AVCODEC_SONAME, GEARFRONT_AVFORMAT_SONAME};

Loaded loadAll() {
    Loaded loaded;
    void* handles[std::size(kSonames)] = {};
    for (std::size_t i = 0; i < std::size(kSonames); ++i) {
        handles[i] = ::dlopen(kSonames[i], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[i]) {
            const char* reason = ::dlerror();
            loaded.error = std::string("FFmpeg's ") + kSonames[i] + " cannot be loaded (" +
                           (reason ? reason : "no reason given") +
                           "); it decodes \".m4a\" sounds: tools/install-deps.sh installs it";
            return loaded;
        }
    }
    // A name is looked up in every library: each function lives in one.
    const auto find = [&](const char* name) -> void* {
        for (void* handle : handles)
            if (void* symbol = ::dlsym(handle, name)) return symbol;
        return nullptr;
    };
#define GEARFRONT_FFMPEG_FIND(name)                                                                          \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(find(#name));                                \
    if (!loaded.functions.name) {                                                                            \
        loaded.error = "FFmpeg's libraries lack " #name "; they are not the version the game was built for"; \
        return loaded;                                                                                       \
    }
    GEARFRONT_FFMPEG_FUNCTIONS(GEARFRONT_FFMPEG_FIND)
#undef GEARFRONT_FFMPEG_FIND
    loaded.ok = true;
    return loaded;
}

const Loaded& loaded() {
    static const Loaded value = loadAll();
    return value;
}

// Made before the loaded functions, so it is destroyed after them: a load
// still running when the program exits is waited for.
struct BackgroundLoad {
    std::thread thread;
    ~BackgroundLoad() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

const FFmpegLibrary* FFmpegLibrary::load(std::string* error) {
    const Loaded& value = loaded();
    if (!value.ok && error) *error = value.error;
    return value.ok ? &value.functions : nullptr;
}

void FFmpegLibrary::loadInBackground() {
    static BackgroundLoad background{std::thread([] {
        const std::lock_guard<std::mutex> lock(platform::loaderLock());
        loaded();
    })};
}

}  // namespace engine
