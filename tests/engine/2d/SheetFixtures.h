// Sprite sheets for the frame, sprite and progress-timer tests, written as
// XML property lists from a few lines of key and value text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sheetfixtures {

inline std::string key(const std::string& name) {
    return "<key>" + name + "</key>";
}
inline std::string string(const std::string& name, const std::string& value) {
    return key(name) + "<string>" + value + "</string>";
}
inline std::string real(const std::string& name, double value) {
    return key(name) + "<real>" + std::to_string(value) + "</real>";
}
inline std::string integer(const std::string& name, long value) {
    return key(name) + "<integer>" + std::to_string(value) + "</integer>";
}
inline std::string boolean(const std::string& name, bool value) {
    return key(name) + (value ? "<true/>" : "<false/>");
}
inline std::string dict(const std::string& name, const std::string& body) {
    return key(name) + "<dict>" + body + "</dict>";
}

// A sheet of (frame name, frame dictionary body) entries; no "metadata" when
// format is negative, no "textureFileName" when the texture name is empty.
inline std::string sheet(const std::vector<std::pair<std::string, std::string>>& frames, int format,
                         const std::string& textureFileName = "") {
    std::string body;
    for (const auto& [name, frame] : frames)
        body += dict(name, frame);
    std::string text =
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + dict("frames", body);
    if (format >= 0) {
        std::string metadata = integer("format", format);
        if (!textureFileName.empty()) metadata += string("textureFileName", textureFileName);
        text += dict("metadata", metadata);
    }
    return text + "</dict></plist>";
}

// A format-2 frame: rect in pixels, rotation, centre offset and untrimmed size.
inline std::string frame2(float x, float y, float w, float h, bool rotated, float offsetX = 0,
                          float offsetY = 0, float sourceW = -1, float sourceH = -1) {
    const auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    if (sourceW < 0) sourceW = w;
    if (sourceH < 0) sourceH = h;
    return string("frame", "{{" + n(x) + "," + n(y) + "},{" + n(w) + "," + n(h) + "}}") +
           string("offset", "{" + n(offsetX) + "," + n(offsetY) + "}") + boolean("rotated", rotated) +
           string("sourceSize", "{" + n(sourceW) + "," + n(sourceH) + "}");
}

}  // namespace sheetfixtures
