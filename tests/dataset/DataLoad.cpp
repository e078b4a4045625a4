// The checks that make the game's own objects from the files: each unit of
// its class, each level on a board, with the engine's log captured.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/game/GameBoard.h"
#include "Classes/game/WaveGenerator.h"
#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/game/unit/LandMine.h"
#include "Classes/game/unit/Unit.h"
#include "Classes/game/unit/UnitDesant.h"
#include "Classes/game/unit/UnitWithFadeEffects.h"
#include "qk/ImageManager.h"
#include "qk/ObjectFactory.h"
#include "qk/loadxml/XmlLoader.h"
#include "tests/Classes/game/RecordingLevelHost.h"
#include "tests/dataset/DataCheck.h"

namespace dataset {

namespace {

// The lines the game logs by design while it loads good data.
const std::vector<std::regex>& expectedLines() {
    static const std::vector<std::regex> lines = {
        // A new player has no save file yet.
        std::regex(R"((engine: )?cannot load xmlfile by path \[/.*/save\.xml\])"),
    };
    return lines;
}

// What the run logs beyond the expected lines.
std::string logOf(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    std::istringstream log(testing::internal::GetCapturedStdout());
    std::string unexpected;
    for (std::string line; std::getline(log, line);)
        if (std::none_of(expectedLines().begin(), expectedLines().end(),
                         [&](const std::regex& expected) { return std::regex_match(line, expected); }))
            unexpected += line + "\n";
    return unexpected;
}

}  // namespace

void DataCheck::unitsLoad() {
    for (const auto& [name, sheet] : _atlases)
        engine::ImageManager::shared()->loadAtlas(sheet, name);
    // The units the board makes of a class of their own (the paratroopers,
    // the squads the heroes call, the mines); any other file is a plain
    // unit, as the tower builder and the strikes make it.
    const auto desant = [](const std::string& file) -> IntrusivePtr<engine::Unit> {
        return engine::UnitDesant::create("ini/units", file);
    };
    const std::map<std::string, std::function<IntrusivePtr<engine::Unit>(const std::string&)>> kinds = {
        {"desant.xml", desant},
        {"swat.xml", desant},
        {"hero3_bot.xml", desant},
        {"landmine.xml", [](const std::string& file) { return engine::LandMine::create("ini/units", file); }},
    };
    // The heroes are made by the type their files name, as the board loads
    // them; the creeps as the waves make them.
    engine::Factory* factory = engine::Factory::shared();
    if (!factory->isBooked("hero")) factory->book<engine::Hero>("hero");
    if (!factory->isBooked("hero2")) factory->book<engine::Hero2>("hero2");
    for (const std::string& file : files("ini/units", ".xml")) {
        const std::string name = std::filesystem::path(file).filename().string();
        IntrusivePtr<engine::Unit> unit;
        const std::string log = logOf([&] {
            const auto kind = kinds.find(name);
            if (file.starts_with("ini/units/hero/"))
                unit = engine::xmlLoader::load_node<engine::Hero>(file);
            else if (name.starts_with("creep_"))
                unit = engine::UnitWithFadeEffects::create("ini/units", name);
            else
                unit = kind != kinds.end() ? kind->second(name) : engine::Unit::create("ini/units", name);
        });
        if (!unit) note(file, "makes no unit");
        if (!log.empty()) note(file, "logs as it loads: " + log);
    }
}

void DataCheck::levelsLoad() {
    for (int level = 0; level < levelCount(); ++level)
        for (const int mode : {engine::GameBoard::kNormalMode, engine::GameBoard::kHardMode}) {
            const std::string log = logOf([&] {
                engine::GameBoard board;
                board.clear();
                testsupport::RecordingLevelHost host(board);
                board.loadLevel(level, mode);
                engine::WaveGenerator::shared()->clear();
            });
            if (!log.empty())
                note("ini/maps/map" + std::to_string(level) + ".xml",
                     std::string(mode == engine::GameBoard::kHardMode ? "hard" : "normal") +
                         " mode logs as it loads: " + log);
        }
}

}  // namespace dataset
