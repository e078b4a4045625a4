/*
 * Resolves where the game reads resources and writes player data on Linux. init chooses the
 * resource root once through chooseResourceRoot, and the existence checks and the full-path lookup
 * join relative names onto that root while leaving absolute paths untouched. setResourceRoot keeps
 * its option in file-scope state and, when the shared instance already exists, chooses that
 * instance's root again and purges its cached lookups. The writable and caches paths come from XDG
 * variables or the home directory, and their missing levels are created on each call unless a
 * writable-path override is set.
 */
#include "engine/platform/linux/FileUtilsLinux.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/internal/Paths.h"

namespace engine {

namespace {

// The root given to setResourceRoot; empty means the automatic choice. It lives outside any
// instance, so an instance made later by getInstance still picks it up in init.
std::string s_resourceRootOption;

using paths::isDirectory;
using paths::isRegularFile;
using paths::withTrailingSlash;

std::string executableDirectory() {
    std::vector<char> buffer(4096);
    // readlink does not add a terminating NUL, so the string is built from the length it returns;
    // one byte of the buffer is held back.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    std::size_t slash = path.find_last_of('/');
    // The trailing slash is kept: /opt/game/bin/run gives /opt/game/bin/.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Found paths are told from names by their leading "/": under a relative root
// a found path would look like a name and be searched for again below the root.
// So the root is anchored to the current directory when it is chosen.
std::string absoluteDirectory(const std::string& path) {
    // Callers only pass non-empty paths, so path[0] is always a real character.
    if (path[0] == '/') return withTrailingSlash(path);
    std::vector<char> cwd(4096);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles until the
    // directory fits. Any other error is logged and leaves the root relative, as given.
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) {
            log("FileUtils: cannot anchor the resource root '%s': %s", path.c_str(), std::strerror(errno));
            return withTrailingSlash(path);
        }
        cwd.resize(cwd.size() * 2);
    }
    // With a current directory of /home/p and a path of data, the result is /home/p/data/.
    return withTrailingSlash(withTrailingSlash(cwd.data()) + path);
}

std::string chooseResourceRoot() {
    if (!s_resourceRootOption.empty()) return absoluteDirectory(s_resourceRootOption);
    if (const char* env = std::getenv("GEARFRONT_ASSETS"); env != nullptr && env[0] != '\0') {
        return absoluteDirectory(env);
    }
    // Only the executable's own directory is checked for an assets folder. exeDir already ends in
    // a slash, so the result does too.
    if (std::string exeDir = executableDirectory(); !exeDir.empty() && isDirectory(exeDir + "assets")) {
        return exeDir + "assets/";
    }
    // This fallback is a build-time constant, and its existence is not checked.
    return std::string(GEARFRONT_SOURCE_ASSETS_DIR) + "/";
}

std::string homeDirectory() {
    // HOME counts only when it is absolute. Otherwise the password entry for the real user id is
    // used, and /tmp when neither gives a directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

// $variable when it is absolute, else home + fallback; then "gearfront/".
std::string xdgDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // With XDG_CACHE_HOME unset and HOME=/home/p, the caches path is /home/p/.cache/gearfront/.
    std::string base = value != nullptr && value[0] == '/' ? std::string(value) : homeDirectory() + fallback;
    return withTrailingSlash(base) + "gearfront/";
}

// Creates every missing level of an absolute directory path.
std::string ensureDirectory(const std::string& path, const char* what) {
    // The search starts after the leading slash, so the first level is /home rather than the empty
    // string. The paths passed here end in a slash, so the last level is created too.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string level = path.substr(0, slash);
        // EEXIST covers a level that another process created in between. Any other failure is
        // logged and stops the walk, but the path is still returned.
        if (!isDirectory(level) && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create the %s directory '%s': %s", what, level.c_str(),
                std::strerror(errno));
            break;
        }
    }
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Only the first call creates the instance. An instance whose init fails is deleted, so this
    // call returns null and a later call tries again.
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new (std::nothrow) FileUtilsLinux();
        if (s_sharedFileUtils != nullptr && !s_sharedFileUtils->init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

void FileUtilsLinux::setResourceRoot(const std::string& root) {
    s_resourceRootOption = root;
    // The cast confirms that the shared instance is this class before its root is touched. When no
    // instance exists yet, the option simply waits for init.
    if (auto* live = dynamic_cast<FileUtilsLinux*>(s_sharedFileUtils)) {
        live->_resourceRoot = chooseResourceRoot();
        // Cached full paths were resolved under the old root, so they are dropped.
        live->purgeCachedEntries();
    }
}

bool FileUtilsLinux::init() {
    _resourceRoot = chooseResourceRoot();
    return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const {
    // An override in _writablePath skips the XDG choice and is not created here.
    if (!_writablePath.empty()) return _writablePath;
    return ensureDirectory(xdgDirectory("XDG_DATA_HOME", "/.local/share"), "writable");
}

std::string FileUtilsLinux::getCachesPath() const {
    return ensureDirectory(xdgDirectory("XDG_CACHE_HOME", "/.cache"), "caches");
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filename) const {
    if (filename.empty()) return false;
    // The root ends in a slash, so a plain concatenation gives the full path. A directory with the
    // asked-for name does not count as a file.
    return isRegularFile(isAbsolutePath(filename) ? filename : _resourceRoot + filename);
}

bool FileUtilsLinux::isDirectoryExistInternal(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    return isDirectory(isAbsolutePath(dirPath) ? dirPath : _resourceRoot + dirPath);
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) {
    // directory is joined straight onto filename, so it must be empty or end in a slash. A path
    // that is not a regular file gives the empty string.
    std::string path =
        isAbsolutePath(directory) ? directory + filename : _resourceRoot + directory + filename;
    return isRegularFile(path) ? path : std::string();
}

}  // namespace engine
