/*
 * Resolves resource names to paths and reads, writes and removes files. fullPathForFilename maps a
 * name through the lookup dictionary, then tries every search path crossed with every resolution
 * directory in order, caching the first hit that exists. setSearchPaths, setSearchResolutionsOrder
 * and setFilenameLookupDictionary clear that cache. Reads go through readAll, whose malloc'ed
 * buffers end up in Data or with callers that free them. Property lists are parsed by PropertyList
 * and written through writeFileAtomically.
 */
#include "engine/platform/FileUtils.h"

#include <ftw.h>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/internal/Paths.h"

namespace engine {

// destroyInstance deletes this and resets it to null.
FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

// Process-wide, like the instance itself: it survives destroyInstance.
bool s_popupNotify = true;

// Deleter so the FILE is closed on every early return of readAll.
struct FileCloser {
    void operator()(FILE* fp) const { std::fclose(fp); }
};

// Deleter for the malloc'ed buffers that getFileData returns.
struct BufferFreer {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

// Reads a whole regular file into a malloc'ed buffer with `extra` zeroed
// bytes after the content; an empty file is read like any other, into a
// buffer that is never null, with *size 0. Returns null with *size 0 when the
// file cannot be opened (silently: callers probe) or cannot be read whole
// (with a log line).
unsigned char* readAll(const std::string& path, const char* mode, std::size_t extra, std::int64_t* size) {
    *size = 0;
    std::unique_ptr<FILE, FileCloser> fp(std::fopen(path.c_str(), mode));
    if (!fp) return nullptr;
    struct stat info {};
    // fstat runs on the descriptor already opened, so the check applies to that file; a directory
    // or other non-regular file is refused before seeking.
    if (::fstat(fileno(fp.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        log("FileUtils: '%s' is not a regular file", path.c_str());
        return nullptr;
    }
    if (std::fseek(fp.get(), 0, SEEK_END) != 0) {
        log("FileUtils: cannot seek in '%s': %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    long length = std::ftell(fp.get());
    if (length < 0) {
        log("FileUtils: cannot tell the size of '%s': %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    std::rewind(fp.get());
    auto count = static_cast<std::size_t>(length);
    // An empty file with no extra bytes still gets one byte, so a null result only ever means an
    // allocation failure. Example: a 0-byte text read asks for 0 + 1 = 1 byte, which becomes the
    // terminator.
    auto* buffer = static_cast<unsigned char*>(std::malloc(count + extra > 0 ? count + extra : 1));
    if (buffer == nullptr) {
        log("FileUtils: cannot allocate %zu bytes for '%s'", count + extra, path.c_str());
        return nullptr;
    }
    std::size_t read = std::fread(buffer, 1, count, fp.get());
    // A short count (the file shrank after ftell, or a read error) frees the buffer and fails.
    if (read != count) {
        log("FileUtils: short read of '%s': %zu of %zu bytes", path.c_str(), read, count);
        std::free(buffer);
        return nullptr;
    }
    // The zeroed tail NUL-terminates a text read, which getStringFromFile relies on.
    if (extra > 0) std::memset(buffer + count, 0, extra);
    *size = static_cast<std::int64_t>(count);
    return buffer;
}

using paths::withTrailingSlash;

// nftw callback. With FTW_DEPTH the children are visited before their directory, so remove() finds
// each directory already empty; returning -1 stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    if (std::remove(path) != 0) {
        log("Fail to remove: %s ", path);
        return -1;
    }
    return 0;
}

}  // namespace

void FileUtils::destroyInstance() {
    // Deleting null does nothing, so a second call is harmless.
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::~FileUtils() = default;

// Starts with the default root as the only search path and the empty resolution directory, so a
// bare name is looked up directly under the root.
bool FileUtils::init() {
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.emplace_back("");
    return true;
}

void FileUtils::purgeCachedEntries() {
    _fullPathCache.clear();
}

// Relative entries are placed under the default root, each gets a trailing slash, and the root is
// appended last unless it was listed, so it is always searched. Example: {"hd"} becomes {root +
// "hd/", root}.
void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool listsRoot = false;
    for (const std::string& entry : searchPaths) {
        std::string path = isAbsolutePath(entry) ? entry : _defaultResRootPath + entry;
        path = withTrailingSlash(path);
        if (path == _defaultResRootPath) listsRoot = true;
        _searchPathArray.push_back(path);
    }
    if (!listsRoot) _searchPathArray.push_back(_defaultResRootPath);
}

// Same shape as setSearchPaths: the empty directory is appended last unless given, so a file
// outside any resolution folder is still found.
void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& resolutions) {
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    bool listsEmpty = false;
    for (const std::string& entry : resolutions) {
        if (entry.empty()) listsEmpty = true;
        _searchResolutionsOrderArray.push_back(withTrailingSlash(entry));
    }
    if (!listsEmpty) _searchResolutionsOrderArray.emplace_back("");
}

// With front set, the directory is tried before all existing ones.
void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::string entry = withTrailingSlash(order);
    if (front) {
        _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), entry);
    } else {
        _searchResolutionsOrderArray.push_back(entry);
    }
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) {
    _fullPathCache.clear();
    _filenameLookupDict = dictionary;
}

// Accepts only a map with metadata.version equal to 1 and a filenames map; any other shape leaves
// the current dictionary as it was.
void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty()) return;
    auto metadata = dict.find("metadata");
    auto filenames = dict.find("filenames");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1) return;
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP) return;
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

// Only an exact key is remapped; its value is read as a string.
std::string FileUtils::getNewFilename(const std::string& filename) const {
    auto it = _filenameLookupDict.find(filename);
    return it == _filenameLookupDict.end() ? filename : it->second.asString();
}

// Absolute names skip the cache and the existence check. The cache is keyed by the name as asked,
// before remapping, and only hits are stored, so a missing file is searched again on every call.
// Example: search paths {A/, root/}, resolutions {hd/, ""}, name "ui/b.png" tries A/ui/hd/b.png,
// A/ui/b.png, root/ui/hd/b.png, then root/ui/b.png.
std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return filename;
    if (auto cached = _fullPathCache.find(filename); cached != _fullPathCache.end()) return cached->second;

    std::string newFilename = getNewFilename(filename);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    return {};
}

// The resolution directory goes between the name's own directory and its file name, not in front
// of the whole name.
std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) {
    std::string directory;
    std::string file = filename;
    if (std::size_t slash = filename.find_last_of('/'); slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) {
    std::string path = withTrailingSlash(directory) + filename;
    return isFileExistInternal(path) ? path : std::string();
}

// Keeps relativeFile up to and including its last slash and appends the remapped name; nothing is
// searched or checked on disk.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    std::size_t slash = relativeFile.find_last_of('/');
    std::string base = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return base + getNewFilename(filename);
}

// A result equal to the name itself is treated as not found.
std::string FileUtils::findFullPath(const std::string& filename) {
    if (isAbsolutePath(filename)) return filename;
    std::string fullPath = fullPathForFilename(filename);
    return fullPath == filename ? std::string() : fullPath;
}

bool FileUtils::isFileExist(const std::string& filename) {
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    return !findFullPath(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const {
    return paths::isDirectory(dirPath);
}

// Shares _fullPathCache with file lookups, and a cached entry is checked on disk again each time.
// Here the resolution directory is appended after dirPath, unlike getPathForFilename.
bool FileUtils::isDirectoryExist(const std::string& dirPath) {
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    if (auto cached = _fullPathCache.find(dirPath); cached != _fullPathCache.end()) {
        return isDirectoryExistInternal(cached->second);
    }
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                _fullPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

// A relative name that cannot be found gives 0, while a failing stat on a path gives -1.
std::int64_t FileUtils::getFileSize(const std::string& filepath) {
    std::string path = filepath;
    if (!isAbsolutePath(path)) {
        path = findFullPath(path);
        if (path.empty()) return 0;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

Data FileUtils::readWholeFile(const std::string& filename, bool asText) {
    Data data;
    if (filename.empty()) return data;
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return data;
    std::int64_t size = 0;
    // Text reads ask for one extra zeroed byte, so the bytes handed to Data end in a NUL.
    unsigned char* bytes = readAll(fullPath, asText ? "rt" : "rb", asText ? 1 : 0, &size);
    // Data holds no empty block: an empty file gives null data.
    if (size > 0) {
        data.fastSet(bytes, size);
    } else {
        std::free(bytes);
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    Data data = readWholeFile(filename, true);
    if (data.isNull()) return {};
    // Built from the NUL-terminated buffer, so the text stops at the first NUL byte in the file.
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

Data FileUtils::getDataFromFile(const std::string& filename) {
    return readWholeFile(filename, false);
}

// Unlike readWholeFile, an empty file gives a non-null buffer with *size 0; the caller frees it
// with free().
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, std::int64_t* size) {
    *size = 0;
    if (filename.empty() || mode == nullptr) return nullptr;
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return nullptr;
    return readAll(fullPath, mode, 0, size);
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             std::int64_t* size) {
    *size = 0;
    if (zipFilePath.empty()) return nullptr;
    unzFile zip = unzOpen(zipFilePath.c_str());
    if (zip == nullptr) return nullptr;
    unsigned char* buffer = nullptr;
    // The do/while(false) lets each failure break out to the single unzClose.
    do {
        // The last argument 1 asks minizip for a case-sensitive match of the entry name.
        if (unzLocateFile(zip, filename.c_str(), 1) != UNZ_OK) break;
        char entryName[260];
        unz_file_info info{};
        if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            break;
        }
        // Checked against the declared size before anything is allocated, so a large header cannot
        // force a large malloc.
        if (info.uncompressed_size > ZipUtils::kMaxInflatedSize) {
            log("FileUtils: entry '%s' of '%s' is too large (%lu bytes)", filename.c_str(),
                zipFilePath.c_str(), info.uncompressed_size);
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        auto count = static_cast<std::size_t>(info.uncompressed_size);
        // One byte for an empty entry keeps a successful read distinct from an allocation failure.
        buffer = static_cast<unsigned char*>(std::malloc(count > 0 ? count : 1));
        int read = buffer == nullptr ? -1 : unzReadCurrentFile(zip, buffer, static_cast<unsigned>(count));
        // Closing checks the CRC, but only once the whole entry has been read.
        int closed = unzCloseCurrentFile(zip);
        if (read < 0 || static_cast<std::size_t>(read) != count || closed != UNZ_OK) {
            log("FileUtils: entry '%s' of '%s' is damaged (read %d of %zu bytes%s)", filename.c_str(),
                zipFilePath.c_str(), read, count, closed == UNZ_CRCERROR ? ", CRC mismatch" : "");
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        *size = static_cast<std::int64_t>(count);
    } while (false);
    unzClose(zip);
    return buffer;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return {};
    std::int64_t size = 0;
    // An empty file is read, so the reader reports it as malformed.
    std::unique_ptr<unsigned char, BufferFreer> bytes(getFileData(fullPath, "rb", &size));
    if (!bytes) return {};
    return PropertyList::readMap(reinterpret_cast<const char*>(bytes.get()), static_cast<std::size_t>(size),
                                 fullPath);
}

// Null data or a non-positive size gives an empty map without parsing.
ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize) {
    if (filedata == nullptr || filesize <= 0) return {};
    return PropertyList::readMap(filedata, static_cast<std::size_t>(filesize), "(memory)");
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) {
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return {};
    std::int64_t size = 0;
    std::unique_ptr<unsigned char, BufferFreer> bytes(getFileData(fullPath, "rb", &size));
    if (!bytes) return {};
    return PropertyList::readVector(reinterpret_cast<const char*>(bytes.get()),
                                    static_cast<std::size_t>(size), fullPath);
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    // Durable by default: the property list text replaces fullPath whole, and a false result
    // leaves the old file unchanged.
    return writeFileAtomically(fullPath, PropertyList::writeMap(dict));
}

void FileUtils::setWritablePath(const std::string& writablePath) {
    // Callers append file names straight to the writable path.
    _writablePath = withTrailingSlash(writablePath);
}

// Builds the path one component at a time, keeping each separator in the prefix; both '/' and '\\'
// split. Example: "a/b/c" tries "a/", "a/b/", then "a/b/c". EEXIST is tolerated for a prefix that
// appears meanwhile. isDirectoryExist first resolves a relative path against the search paths.
bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectoryExist(path)) return true;
    std::string prefix;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t separator = path.find_first_of("/\\", start);
        std::size_t end = separator == std::string::npos ? path.size() : separator + 1;
        prefix += path.substr(start, end - start);
        start = end;
        if (paths::isDirectory(prefix)) continue;
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // An existing file of that name is not a directory.
    return paths::isDirectory(path);
}

bool FileUtils::removeDirectory(const std::string& path) {
    // Only a path ending in '/' is accepted.
    if (path.empty() || path.back() != '/') return false;
    // Given "link/", the walk either removes the link and reports a removed
    // directory (glibc) or resolves it and empties the target: refused.
    std::string top = path;
    // Stripping the trailing slashes lets lstat see a link itself; a lone "/" is kept.
    while (top.size() > 1 && top.back() == '/')
        top.pop_back();
    struct stat info {};
    if (::lstat(top.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        log("FileUtils: not removing '%s': it is a symbolic link", path.c_str());
        return false;
    }
    // FTW_PHYS keeps the walk from following links inside the tree; 64 caps the descriptors nftw
    // holds open at once.
    return ::nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath) {
    return std::remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    // path is joined to each name as it stands, so it needs its own trailing slash.
    return std::rename((path + oldname).c_str(), (path + name).c_str()) == 0;
}

void FileUtils::setPopupNotify(bool notify) {
    // Stored in the file-level flag, so the setting outlives destroyInstance and carries over to
    // any new instance.
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const {
    return s_popupNotify;
}

}  // namespace engine
