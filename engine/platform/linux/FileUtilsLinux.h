// The Linux file services behind `FileUtils`.
//
// Relative names are looked up under the resource root, chosen once when the
// instance starts, first source that applies: the root given by the program
// (setResourceRoot), $GEARFRONT_ASSETS, "assets/" beside the executable, and
// finally the source tree's "assets/". Player files go under the XDG data
// directory, caches under the XDG cache directory, each in "gearfront/".
#pragma once

#include <string>

#include "engine/platform/FileUtils.h"

namespace engine {

class FileUtilsLinux : public FileUtils {
public:
    // The program's resource-root option, also applied to a live instance
    // (whose cache it empties). The empty text restores the automatic choice.
    static void setResourceRoot(const std::string& root);

    // The resolved resource root, ending in "/".
    const std::string& getResourceRoot() const { return _resourceRoot; }

    // $XDG_DATA_HOME/gearfront/ (absolute values only), else
    // ~/.local/share/gearfront/, created on first use; or the override.
    std::string getWritablePath() const override;
    // $XDG_CACHE_HOME/gearfront/ (absolute values only), else ~/.cache/gearfront/.
    std::string getCachesPath() const override;

protected:
    friend class FileUtils;
    FileUtilsLinux() = default;

    bool init() override;
    bool isFileExistInternal(const std::string& filename) const override;
    bool isDirectoryExistInternal(const std::string& dirPath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) override;

private:
    std::string _resourceRoot;
};

}  // namespace engine
