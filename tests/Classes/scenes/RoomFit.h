// What a player sees of a room between levels, measured on the design area:
// each drawn label's box against the button or card it sits on (else the
// room's panel), and the panel against the screen. The rooms' tests run it
// in each language at both screen shapes; the language is chosen once a
// process, so each case needs a process of its own (as CTest runs them).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/Language.h"

namespace testsupport {

struct RoomFitCase {
    const char* name;
    const char* language;
    int width;
    int height;
    // The laboratory's title in that language, which tells that the
    // process reads that table.
    const char* title;
};

inline const RoomFitCase kRoomFitCases[] = {
    {"en_16x9", "en", 1136, 640, "Laboratory"},  {"en_4x3", "en", 1024, 768, "Laboratory"},
    {"de_16x9", "de", 1136, 640, "Labor"},       {"de_4x3", "de", 1024, 768, "Labor"},
    {"ru_16x9", "ru", 1136, 640, "Лаборатория"}, {"ru_4x3", "ru", 1024, 768, "Лаборатория"},
};

// The index of the text tables with `language` forced over the device's.
inline std::string forcedLanguageIndex(const std::string& language) {
    return "<lang><languages default=\"en\" forced=\"" + language +
           "\"><language en=\"lang/en.plist\"/><language de=\"lang/de.plist\"/>"
           "<language ru=\"lang/ru.plist\"/></languages></lang>";
}

// Gives the next view the case's screen size and tells whether this process
// reads the case's language (the caller has forced it through
// `forcedLanguageIndex`); a process that chose its tables earlier cannot
// run the case and skips it with `kLanguageChosenEarlier`.
inline bool takeCase(const RoomFitCase& c) {
    engine::GLViewImpl::setDefaultFrameSize(c.width, c.height);
    return Language::shared()->string("laboratory_title") == c.title;
}

inline constexpr const char* kLanguageChosenEarlier =
    "the text tables were chosen earlier in this process: run the case alone (CTest does)";

// The node's box on the design area.
inline engine::Rect worldBox(const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    float left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0),
                                       engine::Vec2(0, size.height), engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 p = node.convertToWorldSpace(corner);
        left = first ? p.x : std::min(left, p.x);
        right = first ? p.x : std::max(right, p.x);
        bottom = first ? p.y : std::min(bottom, p.y);
        top = first ? p.y : std::max(top, p.y);
        first = false;
    }
    return engine::Rect(left, bottom, right - left, top - bottom);
}

// How far `inner` reaches out of `outer`, in points ("" when it does not);
// half a point is rounding.
inline std::string overflow(const engine::Rect& inner, const engine::Rect& outer) {
    std::string out;
    const auto side = [&out](const char* name, float by) {
        if (by > 0.5f) out += std::string(out.empty() ? "" : ", ") + name + " by " + std::to_string(by);
    };
    side("left", outer.getMinX() - inner.getMinX());
    side("right", inner.getMaxX() - outer.getMaxX());
    side("bottom", outer.getMinY() - inner.getMinY());
    side("top", inner.getMaxY() - outer.getMaxY());
    return out;
}

inline std::string pathOf(const engine::Node* node, const engine::Node* root) {
    std::string path;
    for (; node && node != root; node = node->getParent())
        path = node->getName() + (path.empty() ? "" : "/" + path);
    return path;
}

// Every drawn, non-empty label under `root` lies inside the nearest menu
// item it belongs to, else inside `panel`; names each one that does not.
inline void expectLabelsInside(const engine::Node& root, const engine::Node& panel,
                               const std::string& where) {
    std::vector<const engine::Node*> open{&root};
    int seen = 0;
    while (!open.empty()) {
        const engine::Node* node = open.back();
        open.pop_back();
        if (!node->isVisible()) continue;
        for (const engine::Node* child : node->getChildren())
            open.push_back(child);
        const auto* label = dynamic_cast<const engine::Label*>(node);
        if (!label || label->getString().empty()) continue;
        const engine::Node* frame = &panel;
        for (const engine::Node* up = node->getParent(); up && up != &root; up = up->getParent()) {
            if (dynamic_cast<const engine::MenuItem*>(up)) {
                frame = up;
                break;
            }
        }
        ++seen;
        EXPECT_EQ(overflow(worldBox(*label), worldBox(*frame)), "")
            << where << ": \"" << label->getString() << "\" (" << pathOf(label, &root) << ") out of "
            << pathOf(frame, &root);
    }
    EXPECT_GT(seen, 0) << where;
}

inline engine::Rect screenBox() {
    const engine::Size design = engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    return engine::Rect(0, 0, design.width, design.height);
}

// Where a case's frames go for a person to look at: beside the test program.
inline std::filesystem::path roomFramesFolder() {
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "room-frames";
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testsupport
