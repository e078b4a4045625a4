// The save file comes from the disk, where anything can happen to it. Any
// bytes must be read without a crash; bytes that do not parse, or hold
// elements below the keys, are kept aside unchanged, never overwritten; and
// after a write the file parses and holds the write. The directory lives in /dev/shm, where the checkpoints'
// fsync costs nothing.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>

#include "Classes/support/UserData.h"

namespace {

// A plain array: the exit handler runs after static strings are gone.
char directoryPath[] = "/dev/shm/gearfront-fuzz-save-XXXXXX";

const char* directory() {
    static const bool made = [] {
        if (!::mkdtemp(directoryPath)) __builtin_trap();
        // Memory, not disk: gone when the fuzzer exits.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(directoryPath, ignored);
        });
        return true;
    }();
    (void)made;
    return directoryPath;
}

// Whether some key holds an element: more than the save's one level of keys.
bool deeperThanKeys(const pugi::xml_document& document) {
    for (const pugi::xml_node top : document.children()) {
        for (const pugi::xml_node key : top.children()) {
            for (const pugi::xml_node below : key.children()) {
                if (below.type() == pugi::node_element) return true;
            }
        }
    }
    return false;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string path = std::string(directory()) + "/xmlfile_pugi.xml";
    for (const auto& entry : fs::directory_iterator(directory()))
        fs::remove_all(entry.path());
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary) << input;
    pugi::xml_document probe;
    const bool readable = probe.load_buffer(input.data(), input.size()) && !deeperThanKeys(probe);

    engine::UserData* save = engine::UserData::shared();
    save->open(path);
    save->get("level_passed", 0);
    save->hero_getEXP("hero1");
    save->get("score_timer", "");
    save->write("level_passed", 7);
    save->write("fuzz_text", input.substr(0, 64));
    save->flush();

    if (!readable && readAll(path + ".corrupt-1") != input) __builtin_trap();
    pugi::xml_document after;
    if (!after.load_file(path.c_str())) __builtin_trap();
    if (std::string(after.child("root").child("level_passed").attribute("value").as_string()) != "7")
        __builtin_trap();
    return 0;
}
