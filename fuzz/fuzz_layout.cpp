// Layouts arrive from data files: any bytes handed to load_node must build a
// tree, log a line, or end in one of the loader's assertions (a misspelt
// type, a required section on the wrong node), never crash, hang or run out
// of memory. Assertions throw here, through a handler only fuzz targets
// install, so an assertion ends one input and not the run.
//
// Run with the dictionary and the test layouts as seeds, and the tests' leak
// suppressions (fontconfig loses a few bytes once per process, which a label
// asking for a system font reaches):
//   LSAN_OPTIONS=suppressions=tools/lsan.supp \
//   build/fuzz/fuzz/fuzz_layout -dict=fuzz/fuzz_layout.dict corpus tests/fixtures/layouts
// Templates in an input may name "layout.xml" (the input itself) or the
// seed layouts, and fonts the game's own, found through the search paths
// when the run starts in the source folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/ObjectFactory.h"
#include "qk/loadxml/XmlLoader.h"

namespace {

struct AssertionStop {};

[[noreturn]] void stopInput(const char*, const char*, const char*, const char*) {
    throw AssertionStop{};
}

// One headless view, every framework key booked, and a scratch folder the
// input is written to as "layout.xml".
class Target {
public:
    Target() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::setAssertionHandler(&stopInput);
        engine::GLViewImpl* view = engine::GLViewImpl::createWithSize("fuzz_layout", 480, 320);
        if (view) {
            engine::Director::getInstance()->setGLView(view);
            view->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::Fit);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_layout-XXXXXX").string();
        _dir = ::mkdtemp(pattern.data());
        engine::FileUtils::getInstance()->setSearchPaths({_dir, "tests/fixtures/layouts", "assets"});
        engine::Factory::shared();
    }
    ~Target() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    void run(const std::uint8_t* data, std::size_t size) {
        std::ofstream(_dir + "/layout.xml", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        try {
            engine::xmlLoader::load_node("layout.xml");
        } catch (const AssertionStop&) {
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

private:
    std::string _dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target target;
    target.run(data, size);
    return 0;
}
