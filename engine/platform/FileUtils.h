// Resource lookup and whole-file access.
//
// `FileUtils` turns the names the game uses ("ini/towers.xml") into full
// paths by trying every search path with every resolution directory, caches
// what it found, reads whole files into memory, converts property lists to
// and from value trees, and offers the few directory operations the engine
// needs. One process-wide instance of the platform subclass serves everyone
// through `getInstance`; `destroyInstance` tears it down (the Director's
// purge, and tests that want a fresh, unconfigured instance).
//
// Lookups and reads of missing files fail silently (empty text, null data):
// callers probe with them. Files that exist but cannot be read properly
// (not a regular file, a failed size query or allocation, a short read) give
// the same empty results plus one logged line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    // Creates the platform instance on first use; null if it cannot start.
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    // Lookup configuration. Changing the search paths, the resolution order
    // or the lookup dictionary empties the full-path cache;
    // addSearchResolutionsOrder does not.
    virtual void purgeCachedEntries();
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const { return _searchPathArray; }
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& resolutions);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const {
        return _searchResolutionsOrderArray;
    }
    virtual void setFilenameLookupDictionary(const ValueMap& dictionary);
    // Installs the "filenames" map of a version-1 lookup file; anything else is ignored.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);

    // Lookup. A name that is not found gives the empty text.
    virtual std::string fullPathForFilename(const std::string& filename);
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);
    // As fullPathForFilename, but a result equal to the name itself is empty.
    virtual std::string findFullPath(const std::string& filename);
    // Names resolved so far and their full paths.
    const std::unordered_map<std::string, std::string>& getFullPathCache() const { return _fullPathCache; }
    virtual bool isFileExist(const std::string& filename);
    virtual bool isDirectoryExist(const std::string& dirPath);
    virtual bool isAbsolutePath(const std::string& path) const;
    // 0 for a relative name that is not found, -1 when stat fails.
    virtual std::int64_t getFileSize(const std::string& filepath);

    // Reading. The text stops at the first NUL byte.
    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // A malloc'ed buffer the caller frees, or null; *size receives its length.
    // An empty file is a successful read: a buffer (not null) of size 0.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, std::int64_t* size);
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              std::int64_t* size);

    // Property lists. A missing file gives the empty container silently, a
    // malformed one the empty container and a log line.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);
    // Writes atomically; true only when the file was really written.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);

    // The player's writable directory, ending in "/".
    virtual std::string getWritablePath() const = 0;
    // The directory for caches, ending in "/".
    virtual std::string getCachesPath() const = 0;
    // A "/" is added when missing; the empty text restores the default.
    virtual void setWritablePath(const std::string& writablePath);

    // Directories and files.
    virtual bool createDirectory(const std::string& path);
    // The path must end in "/" and must not be a symbolic link; the whole
    // tree below it is removed, links inside it but not their targets.
    virtual bool removeDirectory(const std::string& path);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);

    // A stored flag with no further effect.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

protected:
    FileUtils() = default;

    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filename) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    // Always empty here: relative paths are relative to the platform's resource root.
    std::string _defaultResRootPath;
    std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;

    static FileUtils* s_sharedFileUtils;

private:
    Data readWholeFile(const std::string& filename, bool asText);
};

}  // namespace engine
