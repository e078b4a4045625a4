// Loading one level-sized screen from its layouts: a few hundred nodes,
// buttons made from templates two deep, sprites from one sheet, named
// actions, event lists and macros. The goal is at most 200 ms a load on the development machine; the
// XML is parsed anew for every load, as a screen does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "qk/Events.h"
#include "qk/ImageManager.h"
#include "qk/ObjectFactory.h"
#include "qk/loadxml/XmlLoader.h"

namespace {

// The loader's cost of an event command: built, configured, kept.
class IdleCommand : public engine::EventBase {
public:
    QK_CREATE_FUNC(IdleCommand)
    bool init() { return true; }
    void execute(engine::NodeExt*) override {}
    std::string getParam(const std::string&) override { return {}; }
};

// A button instance of button.xml, tagged with its index; index 5 is placed at 35x65.
std::string buttonRow(int index) {
    const std::string i = std::to_string(index);
    return "<node template=\"button.xml\" name=\"button" + i + "\" pos=\"" +
           std::to_string(index * 7 % 1024) + "x" + std::to_string(index * 13 % 768) + "\" tag=\"" + i +
           "\"/>\n";
}

std::string decorationRow(int index) {
    const std::string i = std::to_string(index);
    // Decoration index 13 gives pos frame:0.3x0.6 and z 1; its colour comes from the tint macro
    // set in the constructor.
    return "<node type=\"node\" name=\"decor" + i + "\" pos=\"frame:0." + std::to_string(index % 10) + "x0." +
           std::to_string(index % 7) + "\" z=\"" + std::to_string(index % 5 - 2) +
           "\" scale=\"1.5x1.5\" rotation=\"" + i +
           "\" opacity=\"200\" color=\"##tint##\" center=\"0.5x0\"/>\n";
}

std::string spriteRow(int index) {
    // Frame names cycle from tile0 to tile15 under the tiles atlas name; positions form a
    // 32-column grid of 32 px, so index 40 sits at 256x32.
    return "<node type=\"sprite\" name=\"tile" + std::to_string(index) + "\" image=\"tiles::tile" +
           std::to_string(index % 16) + ".png\" pos=\"" + std::to_string(index % 32 * 32) + "x" +
           std::to_string(index / 32 * 32) + "\" blending=\"alphapremultiplied\"/>\n";
}

// A sheet of 16 frames of 32 x 32 in a 128 x 128 picture.
std::string sheet() {
    std::string frames;
    for (int i = 0; i < 16; ++i) {
        // Frame i lies at column i % 4, row i / 4: frame 6 is at {64,32}.
        const std::string x = std::to_string(i % 4 * 32);
        const std::string y = std::to_string(i / 4 * 32);
        frames += "<key>tile" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + x + "," +
                  y +
                  "},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{32,32}</string></dict>";
    }
    // The textureFileName ties this plist to the picture that loadSheet caches as sheet.png.
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>sheet.png</string></dict></dict></plist>";
}

// The layouts of one level screen, in a scratch folder: 100 buttons from
// templates two deep (6 nodes each), 300 decorations and 200 sprites of one
// sheet, 1,101 nodes in all.
class LevelLayouts {
public:
    LevelLayouts() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // If no view can be made, the layouts are still written and loaded; only the Director's
        // view and design size stay unset.
        if (auto* view = engine::GLViewImpl::createWithSize("bench_qk", 1024, 768)) {
            engine::Director::getInstance()->setGLView(view);
            view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::Fit);
        }
        // The idle elements in item.xml and button.xml are built through this registration, so it
        // has to come before every load.
        engine::Factory::shared()->book<IdleCommand>("idle");
        // The layouts refer to both macros (##tint## and ##sound_button##), so they are set before
        // any load.
        engine::xmlLoader::set_macro("tint", "ffcc88");
        engine::xmlLoader::set_macro("sound_button", "audio/sound/Click.m4a");

        std::string pattern = (std::filesystem::temp_directory_path() / "bench_qk-XXXXXX").string();
        // mkdtemp fills in the trailing Xs in place, giving a fresh folder on each run.
        _dir = ::mkdtemp(pattern.data());
        write("item.xml", R"(<node type="nodeext" name="item" size="64x64" center="0.5x0.5">
  <children>
    <node type="node" name="icon" pos="32x32"/>
    <node type="node" name="shadow" pos="32x0" opacity="128" color="000000"/>
    <node type="node" name="badge" pos="60x60" visible="no"/>
  </children>
  <actions>
    <action name="pulse" value="RepeatForever[Sequence[ScaleTo[0.2,1.1,1.1],ScaleTo[0.2,1,1]]]"/>
  </actions>
  <events>
    <list name="onenter"><idle action="pulse" state="run"/></list>
    <list name="onclick"><idle sound="##sound_button##"/><idle target="badge" property="visible" value="yes"/></list>
  </events>
</node>)");
        // The button template extends item.xml: it reuses icon with a new z, adds caption and
        // price, and adds its own onclick list, for 6 nodes a button.
        write("button.xml", R"(<node template="item.xml" scale="1x1">
  <children>
    <node name="icon" z="1"/>
    <node type="node" name="caption" pos="32x-10"/>
    <node type="node" name="price" pos="32x-24"/>
  </children>
  <events>
    <list name="onclick"><idle targettags="1,2"/></list>
  </events>
</node>)");
        std::string level = "<node type=\"layerext\" name=\"level\" size=\"frame:1x1\">\n<children>\n";
        for (int i = 0; i < 100; ++i)
            level += buttonRow(i);
        for (int i = 0; i < 300; ++i)
            level += decorationRow(i);
        for (int i = 0; i < 200; ++i)
            level += spriteRow(i);
        level +=
            "</children>\n<paramcollection><mode "
            "value=\"normal\"/><waves>12</waves></paramcollection>\n</node>\n";
        write("level.xml", level);
        // Searching only the scratch folder lets layouts, templates and the plist be named bare;
        // this must come before loadSheet, whose loadAtlas call uses a bare name.
        engine::FileUtils::getInstance()->setSearchPaths({_dir});
        loadSheet();
    }
    ~LevelLayouts() {
        // Atlases are unloaded before the folder holding their files is removed.
        engine::ImageManager::shared()->unloadAllAtlases();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

private:
    // The sheet's picture is made in memory and cached under its file's path
    // (the file only has to exist), so no image encoder is needed here.
    void loadSheet() {
        write("sheet.png", "");
        write("sheet.plist", sheet());
        const std::vector<unsigned char> pixels(128 * 128 * 4, 200);
        auto* image = new engine::Image();
        image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 128, 128, 8);
        // This is cached before the loadAtlas call below, so the atlas finds its picture without
        // reading the empty file.
        engine::Director::getInstance()->getTextureCache()->addImage(image, _dir + "/sheet.png");
        image->release();
        engine::ImageManager::shared()->loadAtlas("sheet.plist", "tiles");
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(_dir + "/" + name) << text; }

    std::string _dir;
};

void BM_LoadLevelScreen(benchmark::State& state) {
    // Built once on the first call, outside the timed loop, and kept until the program exits.
    static LevelLayouts layouts;
    std::size_t nodes = 0;
    for (auto _ : state) {
        IntrusivePtr<engine::Node> level = engine::xmlLoader::load_node("level.xml");
        benchmark::DoNotOptimize(level.ptr());
        // Counting goes two levels deep: a button adds 1 + 5, and a decoration or sprite adds 1,
        // so 1 + 600 + 300 + 200 = 1,101 for this level.
        nodes = 1;
        for (engine::Node* child : level->getChildren())
            nodes += 1 + child->getChildrenCount();
        // Clearing the pool on each iteration releases what the load autoreleased inside the timed
        // loop, so one load's objects do not pile up into the next.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Reports the last load's count.
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LoadLevelScreen)->Unit(benchmark::kMillisecond);

}  // namespace
