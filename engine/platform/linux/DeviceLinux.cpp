#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Configuration.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/linux/SystemFontRenderer.h"

namespace engine::Device {

namespace {

// Before a GL view exists nobody knows the GPU's limit; this is the smallest
// one an ES 2.0 device of the game's era had.
constexpr int kLimitBeforeProbe = 2048;

bool tabletForced = false;
bool accelerometerEnabled = false;
float accelerometerInterval = 0;

std::string findExecutable(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    const std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string directory = end > start ? list.substr(start, end - start) : ".";
        const std::string candidate = directory + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool isWebURL(const std::string& url) {
    const bool http = url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0;
    const bool https = url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
    if (!http && !https) return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// Whole pixels for a requested dimension; NaN, negative and absurd sizes are
// kept in a range the renderer can clamp safely.
int dimensionInPixels(float points) {
    if (!(points > 0)) return 0;
    return points >= 1e6f ? 1000000 : static_cast<int>(std::ceil(points));
}

}  // namespace

std::string getPreferredLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // LANGUAGE is a list of preferences separated by colons.
        std::string first = value;
        first = first.substr(0, first.find(':'));
        if (!first.empty()) return first;
    }
    return "en";
}

float getContentScale() {
    return 1.0f;
}

bool isTabletIdiom(int surfaceWidth, int surfaceHeight) {
    if (tabletForced) return true;
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return false;
    const long w = surfaceWidth;
    const long h = surfaceHeight;
    return w * 3 == h * 4 || w * 4 == h * 3;
}

void setTabletIdiom(bool forced) {
    tabletForced = forced;
}

// The address is the deployment's own: it stays out of the log.
bool openURL(const std::string& url) {
    if (!isWebURL(url)) {
        log("openURL: refused an address: only http and https URLs are opened");
        return false;
    }
    const std::string opener = findExecutable("xdg-open");
    if (opener.empty()) {
        log("openURL: xdg-open is not installed; no page opened");
        return false;
    }
    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls are allowed.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        log("openURL: cannot start xdg-open; no page opened");
        return false;
    }
    if (child == 0) {
        // The grandchild runs the opener and is adopted by init, so the
        // program never leaves a zombie behind nor waits for the browser.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(opener.c_str(), argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log("openURL: cannot start xdg-open; no page opened");
        return false;
    }
    return true;
}

Data getTextureDataForText(const std::string& text, const FontDefinition& definition, int alignment,
                           int& width, int& height, bool& hasPremultipliedAlpha) {
    platform::TextBitmapRequest request;
    request.text = text;
    // A font given as a file path is asked for by its bare name.
    std::string family = definition.fontName.substr(definition.fontName.find_last_of('/') + 1);
    if (const auto dot = family.find_last_of('.'); dot != std::string::npos && dot > 0) family.resize(dot);
    request.fontFamily = family;
    request.fontSize = definition.fontSize;
    request.width = dimensionInPixels(definition.dimensions.width);
    request.height = dimensionInPixels(definition.dimensions.height);
    request.alignment = alignment;
    request.fill[0] = definition.fontFillColor.r;
    request.fill[1] = definition.fontFillColor.g;
    request.fill[2] = definition.fontFillColor.b;
    request.stroke = definition.stroke.strokeEnabled;
    request.strokeColour[0] = definition.stroke.strokeColor.r;
    request.strokeColour[1] = definition.stroke.strokeColor.g;
    request.strokeColour[2] = definition.stroke.strokeColor.b;
    request.strokeSize = definition.stroke.strokeSize;
    const int probed = Configuration::getInstance()->getMaxTextureSize();
    request.maxSize = probed > 0 ? probed : kLimitBeforeProbe;

    platform::TextBitmap bitmap;
    Data data;
    if (!platform::renderText(request, bitmap)) return data;
    width = bitmap.width;
    height = bitmap.height;
    hasPremultipliedAlpha = true;
    data.fastSet(bitmap.pixels.release(), static_cast<std::int64_t>(width) * height * 4);
    return data;
}

void setAccelerometerEnabled(bool enabled) {
    accelerometerEnabled = enabled;
}

void setAccelerometerInterval(float seconds) {
    accelerometerInterval = seconds;
}

bool isAccelerometerEnabled() {
    return accelerometerEnabled;
}

float getAccelerometerInterval() {
    return accelerometerInterval;
}

}  // namespace engine::Device
