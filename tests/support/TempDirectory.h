// A scratch directory for tests that touch the file system, in the test
// run's temporary folder (TMPDIR, which the test main keeps in the build
// folder).
//
// It points XDG_DATA_HOME and XDG_CACHE_HOME inside itself, so the writable
// and caches directories of a fresh FileUtils instance land there, and it
// drops the FileUtils and UserDefault singletons on both ends so no test
// sees another's configuration.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/FileUtilsLinux.h"

namespace testsupport {

class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gearfront-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "TempDirectory: cannot make %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::abort();
        }
        _path = pattern;
        ::setenv("XDG_DATA_HOME", (_path + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (_path + "/cache").c_str(), 1);
        resetSingletons();
    }
    ~TempDirectory() {
        resetSingletons();
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory, without a trailing "/".
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& relative) const { return _path + "/" + relative; }

    // Writes a file below the directory, creating its parents.
    std::string write(const std::string& relative, const std::string& content) const {
        std::string full = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

    static std::string read(const std::string& full) {
        std::ifstream in(full, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static void resetSingletons() {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtilsLinux::setResourceRoot("");
    }

    std::string _path;
};

}  // namespace testsupport
