/*
 * Deployment settings are read from "key = value" lines into one process-wide copy. loadCurrent
 * picks the given path or the default one under the user's config directory, load parses it, and
 * current hands out the result. Unknown keys and malformed lines are logged and skipped. Ad ids
 * that are not lower-case hexadecimal of the right length are kept but logged, and hasValidAdIds
 * checks them.
 */
#include "Classes/plugins/DeploymentSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"

namespace {

constexpr std::size_t kAppIdDigits = 24;
constexpr std::size_t kSignatureDigits = 40;

// Upper-case digits fail, and so does an empty string, since every length checked is non-zero.
bool isLowerHex(const std::string& text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Strips spaces, tabs and the carriage return of CRLF lines from both ends: "  ab \r" gives "ab";
// an all-blank line gives empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string* fieldOf(DeploymentSettings& settings, const std::string& key) {
    if (key == DeploymentSettings::kAdAppIdKey) return &settings.adAppId;
    if (key == DeploymentSettings::kAdAppSignatureKey) return &settings.adAppSignature;
    if (key == DeploymentSettings::kMakerStorePageKey) return &settings.makerStorePage;
    if (key == DeploymentSettings::kGameStorePageKey) return &settings.gameStorePage;
    if (key == DeploymentSettings::kSocialPageKey) return &settings.socialPage;
    return nullptr;
}

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

DeploymentSettings& currentSettings() {
    static DeploymentSettings settings;
    return settings;
}

}  // namespace

bool DeploymentSettings::hasValidAdIds() const {
    return isLowerHex(adAppId, kAppIdDigits) && isLowerHex(adAppSignature, kSignatureDigits);
}

// Relative or unset variables are passed over: HOME=/home/u with no XDG_CONFIG_HOME gives
// /home/u/.config/gearfront/deployment.ini; neither absolute gives an empty path.
std::string DeploymentSettings::defaultPath() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); isAbsolute(xdg))
        config = xdg;
    else if (const char* home = std::getenv("HOME"); isAbsolute(home))
        config = std::string(home) + "/.config";
    else
        return {};
    // config is non-empty here because it starts with '/'.
    if (config.back() != '/') config += '/';
    return config + "gearfront/deployment.ini";
}

DeploymentSettings::FileState DeploymentSettings::load(const std::string& path, DeploymentSettings& out) {
    struct stat info {};
    // stat tells a file that simply is not there, Missing, from one that exists but cannot be
    // read, Unreadable.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileState::Missing;
        engine::log("DeploymentSettings: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return FileState::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        engine::log("DeploymentSettings: cannot read %s: not a regular file", path.c_str());
        return FileState::Unreadable;
    }
    std::ifstream in(path);
    if (!in) {
        engine::log("DeploymentSettings: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return FileState::Unreadable;
    }
    std::string line;
    // number counts every line, skipped ones too, so logged line numbers match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const auto equals = line.find('=');
        // No "=" or nothing before it leaves the key empty.
        const std::string key = equals == std::string::npos ? std::string() : trimmed(line.substr(0, equals));
        if (key.empty()) {
            engine::log("DeploymentSettings: %s line %d is not \"key = value\"; skipped", path.c_str(),
                        number);
            continue;
        }
        // Fields already in out keep their values unless a line names them; a key given twice
        // takes its last value, and "key =" stores an empty one.
        std::string* field = fieldOf(out, key);
        if (!field) {
            // Not named: a key that is no key may be a value on the wrong line.
            engine::log("DeploymentSettings: %s line %d has an unknown key; skipped", path.c_str(), number);
            continue;
        }
        *field = trimmed(line.substr(equals + 1));
    }
    if (!out.adAppId.empty() && !isLowerHex(out.adAppId, kAppIdDigits))
        engine::log("DeploymentSettings: %s is not %zu lower-case hexadecimal digits", kAdAppIdKey,
                    kAppIdDigits);
    if (!out.adAppSignature.empty() && !isLowerHex(out.adAppSignature, kSignatureDigits))
        engine::log("DeploymentSettings: %s is not %zu lower-case hexadecimal digits", kAdAppSignatureKey,
                    kSignatureDigits);
    return FileState::Loaded;
}

const DeploymentSettings& DeploymentSettings::current() {
    return currentSettings();
}

DeploymentSettings::FileState DeploymentSettings::loadCurrent(const std::string& givenPath) {
    // Starts from empty settings, so a missing or unreadable file replaces any earlier ones with
    // blanks.
    DeploymentSettings settings;
    const std::string path = givenPath.empty() ? defaultPath() : givenPath;
    // An empty default path counts as Missing without touching the disk.
    const FileState state = path.empty() ? FileState::Missing : load(path, settings);
    currentSettings() = settings;
    return state;
}
