#include "engine/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kTemporarySuffix = ".tmp.";
// mkstemp replaces exactly six X.
constexpr std::size_t kRandomLength = 6;
// A cleaner may take a fresh temporary in the instant before its writer locks
// it; the writer then starts again with another name.
constexpr int kCreateAttempts = 4;
// More kept copies than this means something rewrites the file in a loop.
constexpr int kMaxAsideNames = 10000;

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isTemporaryOf(const char* entry, const std::string& prefix) {
    const std::size_t length = std::strlen(entry);
    if (length != prefix.size() + kRandomLength || std::strncmp(entry, prefix.c_str(), prefix.size()) != 0)
        return false;
    for (const char* c = entry + prefix.size(); *c != '\0'; ++c) {
        const bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Unlinks the temporary when no writer holds its lock and the name still
// belongs to the file that was locked.
void removeIfAbandoned(const std::string& temporary) {
    int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(temporary.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
        if (::unlink(temporary.c_str()) == 0)
            log("writeFileAtomically: removed '%s' left by an interrupted write", temporary.c_str());
    }
    ::close(fd);
}

// A locked temporary beside `path`; -1 (with errno) when none can be made.
int createLockedTemporary(const std::string& path, std::vector<char>& name) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string pattern = path + kTemporarySuffix + std::string(kRandomLength, 'X');
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat status {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) return fd;
        const int savedErrno = errno;
        ::close(fd);
        errno = savedErrno;
    }
    errno = EAGAIN;
    return -1;
}

bool syncDescriptorOf(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return ok;
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
    const std::string directory = directoryOf(path);
    const std::string prefix = nameOf(path) + kTemporarySuffix;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryOf(entry->d_name, prefix)) abandoned.push_back(directory + "/" + entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& temporary : abandoned)
        removeIfAbandoned(temporary);
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, FileSync sync) {
    if (path.empty() || path.back() == '/') {
        log("writeFileAtomically: invalid path '%s'", path.c_str());
        return false;
    }
    removeStaleTemporaries(path);
    std::vector<char> temp;
    int fd = createLockedTemporary(path, temp);
    if (fd < 0) {
        log("writeFileAtomically: cannot create a temporary file for '%s': %s", path.c_str(),
            std::strerror(errno));
        return false;
    }
    const bool durable = sync == FileSync::Durable;
    bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, static_cast<const unsigned char*>(data), size) &&
              (!durable || ::fsync(fd) == 0);
    int savedErrno = errno;
    // The lock goes with the descriptor, after the rename: until then a
    // cleaner must see the temporary as taken.
    if (ok && ::rename(temp.data(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    // fsync already made the bytes durable (or the caller syncs later): a
    // late close error changes nothing.
    if (!ok) ::unlink(temp.data());
    ::close(fd);
    if (!ok) {
        log("writeFileAtomically: cannot write '%s': %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable; a failure here does not undo the write.
    if (durable) syncDescriptorOf(directoryOf(path), O_RDONLY | O_DIRECTORY);
    return true;
}

bool syncFileAndDirectory(const std::string& path) {
    if (!syncDescriptorOf(path, O_RDONLY)) {
        log("syncFileAndDirectory: cannot sync '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!syncDescriptorOf(directoryOf(path), O_RDONLY | O_DIRECTORY)) {
        log("syncFileAndDirectory: cannot sync the directory of '%s': %s", path.c_str(),
            std::strerror(errno));
        return false;
    }
    return true;
}

std::string moveAside(const std::string& path, const std::string& tag) {
    // RENAME_NOREPLACE makes the search race-free: a name taken between two
    // attempts is skipped, never overwritten.
    for (int n = 1; n < kMaxAsideNames; ++n) {
        const std::string aside = path + "." + tag + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncDescriptorOf(directoryOf(path), O_RDONLY | O_DIRECTORY);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    log("moveAside: cannot move '%s' aside: %s", path.c_str(), std::strerror(errno));
    return {};
}

}  // namespace engine
