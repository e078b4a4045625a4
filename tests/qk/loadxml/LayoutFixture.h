// Shared by the loader's tests: a scratch folder in the search paths beside
// the committed layouts of tests/fixtures/layouts and the game's assets, a
// stand-in event command
// that writes down what it is told and when it runs, and a dump of a built
// tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "qk/Events.h"
#include "qk/NodeExt.h"
#include "qk/ObjectFactory.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/support/TempDirectory.h"

namespace layouts {

// What every RecordCommand did, in order.
inline std::vector<std::string>& records() {
    static std::vector<std::string> lines;
    return lines;
}

// Factory key "record": keeps its "say" parameter and, when run, writes down
// the context node's name, the resolved target's name and what it says.
class RecordCommand : public engine::EventBase {
public:
    QK_CREATE_FUNC(RecordCommand)
    bool init() { return true; }

    void setParam(const std::string& name, const std::string& value) override {
        if (name == "say") {
            _say = value;
        } else {
            EventBase::setParam(name, value);
        }
    }
    std::string getParam(const std::string& name) override { return name == "say" ? _say : std::string(); }
    void execute(engine::NodeExt* context) override {
        engine::Node* target = resolveTarget(context);
        records().push_back(context->as_node_pointer()->getName() + ">" +
                            (target ? target->getName() : "none") + ":" + _say);
    }

private:
    std::string _say;
};

inline void bookTestKeys() {
    static const bool booked = [] {
        engine::Factory::shared()->book<RecordCommand>("record");
        return true;
    }();
    (void)booked;
}

inline std::string sourceRoot() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return source ? source : ".";
}

class LayoutTest : public testing::Test {
protected:
    void SetUp() override {
        bookTestKeys();
        records().clear();
        engine::FileUtils::getInstance()->setSearchPaths(
            {dir.path(), sourceRoot() + "/tests/fixtures/layouts", sourceRoot() + "/assets"});
    }
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    void write(const std::string& name, const std::string& xml) { dir.write(name, xml); }

    testsupport::TempDirectory dir;
};

inline std::string kindOf(engine::Node* node) {
    if (dynamic_cast<engine::Label*>(node)) return "label";
    if (dynamic_cast<engine::Sprite*>(node)) return "sprite";
    if (dynamic_cast<engine::ProgressTimer*>(node)) return "progresstimer";
    if (dynamic_cast<engine::Menu*>(node)) return "menu";
    if (dynamic_cast<engine::LayerExt*>(node)) return "layerext";
    if (dynamic_cast<engine::NodeExt_*>(node)) return "nodeext";
    if (dynamic_cast<engine::Layer*>(node)) return "layer";
    return "node";
}

// One line per node, children indented below their parent in drawing order:
// kind, name, position, z and, when hidden, "hidden".
inline std::string dump(engine::Node* node, int depth = 0) {
    const engine::Vec2& pos = node->getPosition();
    char line[256];
    std::snprintf(line, sizeof(line), "%*s%s %s %gx%g z%d%s\n", depth * 2, "", kindOf(node).c_str(),
                  node->getName().c_str(), pos.x, pos.y, node->getLocalZOrder(),
                  node->isVisible() ? "" : " hidden");
    std::string text = line;
    node->sortAllChildren();
    for (engine::Node* child : node->getChildren())
        text += dump(child, depth + 1);
    return text;
}

}  // namespace layouts
