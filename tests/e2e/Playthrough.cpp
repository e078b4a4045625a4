/*
 * Drives the game through a scripted walk of its screens, one step a frame, from a callback
 * scheduled every frame after launch. Each step has a find that returns the node it waits for, an
 * act run on that node, a settle count of frames to wait after finding it, a limit in seconds, an
 * optional golden frame and an optional skip test; tick finds, settles, captures, acts and
 * advances, and fail or finish end the Director. run resets the walk, plays it, prints a hash of
 * step names, timings, the board's end state and fileText, and then compares the captured frames
 * with their goldens. The add methods build the steps for a first-level game; a language set in
 * the environment replaces the language file, turns golden comparison off and lets the shortcut
 * step end the level at once.
 */
#include "tests/e2e/Playthrough.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "Classes/game/WaveGenerator.h"
#include "Classes/scenes/LoadLevelScene.h"
#include "Classes/scenes/gamegs/VictoryMenu.h"
#include "Classes/scenes/lab/Laboratory.h"
#include "Classes/support/BattleGeometry.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/TextureCache.h"
#include "qk/loadxml/ActionLanguage.h"
#include "tests/Classes/game/BoardStateHash.h"

namespace testsupport {

using engine::Director;
using engine::GameGS;
using engine::Node;
using engine::ScoreCounter;
using engine::Vec2;

namespace {

// The one seed for both std::rand and the action language's random draws, so every run draws the
// same sequence.
constexpr unsigned kSeed = 20261215;
// The key the fuel timer is scheduled under.
constexpr int kFramesPerSecond = 60;
// A build step waits until the gear counter reaches this, and the tower step expects exactly this
// much to be paid.
constexpr int kMinigunCost = 70;
// A slot this near the screen's edges has its menu or its tower under the HUD.
constexpr float kEdgeMargin = 130.0f;
// About a first-level minigun's reach, in map points.
constexpr float kReach = 150.0f;

// An empty value counts as unset.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void seedTheDraws() {
    std::srand(kSeed);
    engine::xmlLoader::seed_action_random(kSeed);
}

// The loader decodes on real time while frames step on the virtual clock:
// the frame stands until the loader has answered every request so far, so
// the cache hands the pictures back (one a frame, after this step) on the
// same frames in every run, and the screens that wait for them come then.
void waitForTheLoader() {
    engine::TextureCache* textures = Director::getInstance()->getTextureCache();
    if (textures->getPendingRequestCount() > 0) textures->waitForQuit();
}

}  // namespace

Playthrough::Playthrough() {
    // With a language named, the assets are mirrored and lang.xml is replaced by one forcing that
    // language over the en, de and ru tables, so the whole walk plays in it.
    if (const char* language = environment("GEARFRONT_PLAYTHROUGH_LANGUAGE")) {
        mirrorAssets();
        replaceAsset("lang/lang.xml", std::string("<lang><languages default=\"en\" forced=\"") + language +
                                          "\"><language en=\"lang/en.plist\"/>"
                                          "<language de=\"lang/de.plist\"/><language ru=\"lang/ru.plist\"/>"
                                          "</languages></lang>");
    }
    // Run after the launch: the draws are reseeded, the fuel clock is held at one fixed time, and
    // tick is scheduled on every frame with the lowest int priority, keyed on this object.
    afterLaunch = [this] {
        seedTheDraws();
        // Fuel comes back by the wall clock between runs of the program; this
        // one's stands still.
        engine::ScoreByTime::shared()->setClock([] {
            return engine::ScoreByTime::LocalTime{0, 0, 12, 100, 2026};
        });
        Director::getInstance()->getScheduler()->schedulePerFrame([this](float) { tick(); }, this, INT_MIN,
                                                                  false);
    };
}

bool Playthrough::comparingGoldens() {
    // Goldens are compared only in the committed language, since text in another language changes
    // the frames.
    return environment("GEARFRONT_PLAYTHROUGH_LANGUAGE") == nullptr;
}

bool Playthrough::run(const std::string& name, int frameLimit) {
    // Everything a previous run left is cleared first, so one object can run twice.
    _current = 0;
    _waited = 0;
    _foundAt = -1;
    _failed = false;
    _done = false;
    _hash = StateHash();
    play(frameLimit);
    if (!_done && !_failed) {
        // A run out of frames reports the step it reached, clamped to the last.
        const Step& step = _steps[std::min(_current, _steps.size() - 1)];
        ADD_FAILURE() << "the run stopped after " << frameLimit << " frames at step \"" << step.name << "\"";
    }
    // A failed or unfinished run prints no hash line, so ChildRun::hash reads it as empty.
    if (_failed || !_done) return false;
    // The end state of the board and fileText join the step names and timings, so two runs agree
    // only when both the path and the outcome match.
    _hash.add(boardHash);
    _hash.add(fileText());
    std::printf("playthrough %s hash %llu\n", name.c_str(), static_cast<unsigned long long>(_hash.value()));
    // Flushed at once so the line is in the output file however the process ends.
    std::fflush(stdout);
    for (const Step& step : _steps) {
        // Captured frames are compared only once the run is over.
        if (!step.golden.empty() && comparingGoldens()) {
            EXPECT_TRUE(frameMatches(framePath(step.golden), step.golden)) << step.name;
        }
    }
    return true;
}

std::string Playthrough::framePath(const std::string& golden) const {
    const char* folder = environment("GEARFRONT_PLAYTHROUGH_FRAMES");
    // With GEARFRONT_PLAYTHROUGH_FRAMES set, the golden "playthrough_map" is captured to that
    // folder as playthrough_map.png; otherwise it goes under files.
    return folder ? std::string(folder) + "/" + golden + ".png" : std::string(files / (golden + ".png"));
}

Node* Playthrough::nodeOf(const Step& step) const {
    // A step without a find never matches, so it waits until its limit fails it.
    return step.find ? step.find() : nullptr;
}

void Playthrough::tick() {
    // After a fail or finish, ticks do nothing while the Director winds down.
    if (_failed || _done) return;
    waitForTheLoader();
    // Reseeded once, on the first frame the level's scene runs.
    if (!_levelSeeded && GameGS::getInstance() && GameGS::getInstance()->isRunning()) {
        // From here on every draw is the level's own, however many the
        // screens before it made.
        _levelSeeded = true;
        seedTheDraws();
    }
    // Skip is tested only before a step's node is found; each skipped step is hashed as "<name>
    // skipped", so runs skipping different steps hash differently.
    while (_foundAt < 0 && _steps[_current].skip && _steps[_current].skip()) {
        _hash.add(_steps[_current].name + " skipped");
        advance();
        if (_done) return;
    }
    const Step& step = _steps[_current];
    ++_waited;
    if (_foundAt < 0) {
        _found = nodeOf(step);
        if (!_found.ptr()) {
            // The limit in seconds becomes frames: 60 s waits 3600 frames.
            if (_waited > step.limit * kFramesPerSecond)
                fail("waited " + std::to_string(step.limit) + " s for " + step.node);
            return;
        }
        // _foundAt is the frame count, since the step began, at which the node first appeared; the
        // settle counts from it.
        _foundAt = _waited;
    }
    const int since = _waited - _foundAt;
    // The capture is asked for two frames before the act: with settle 30 on since 28; with settle
    // below 2 no frame is captured.
    if (!step.golden.empty() && since == step.settle - 2) captureNextFrame(framePath(step.golden));
    if (since < step.settle) return;
    // Found again, or else as it was found if it is still shown: what the
    // step waited for (a flag's size) may have moved on since.
    Node* node = nodeOf(step);
    // _found holds a reference, so the node is still valid here; isRunning tells whether it is
    // still shown.
    if (!node) node = _found->isRunning() ? _found.ptr() : nullptr;
    if (!node) return fail(step.node + " went before the step could act");
    _hash.add(step.name);
    _hash.add(_foundAt);
    // The line starts with "playthrough step", so ChildRun::lines can collect the steps of a child
    // run.
    std::printf("playthrough step \"%s\" found after %d frames, acts on frame %u\n", step.name.c_str(),
                _foundAt, Director::getInstance()->getTotalFrames());
    if (step.act) step.act(node);
    // The reference is dropped so the next step starts with none.
    _found.reset(nullptr);
    advance();
}

void Playthrough::advance() {
    // Advancing past the last step finishes the walk.
    if (++_current == _steps.size()) return finish();
    _waited = 0;
    _foundAt = -1;
}

void Playthrough::fail(const std::string& why) {
    const Step& step = _steps[_current];
    // The failure names the step and its screen.
    ADD_FAILURE() << "stuck at step \"" << step.name << "\" on the " << step.screen << ": " << why;
    _failed = true;
    _found.reset(nullptr);
    // Ending the Director stops the frame loop, and with it the run.
    Director::getInstance()->end();
}

void Playthrough::finish() {
    _done = true;
    _found.reset(nullptr);
    Director::getInstance()->end();
}

Node* Playthrough::runningLoadingScene() {
    engine::LoadLevelScene* loading = engine::LoadLevelScene::getInstance();
    return loading && loading->isRunning() ? loading : nullptr;
}

GameGS* Playthrough::level() {
    GameGS* game = GameGS::getInstance();
    // The level counts only while its scene's main layer is the GameGS, so an instance left behind
    // another scene is ignored.
    auto* scene = dynamic_cast<engine::SmartScene*>(Director::getInstance()->getRunningScene());
    return game && scene && scene->getMainLayer() == game ? game : nullptr;
}

engine::Unit* Playthrough::towerAt(const Vec2& spot) {
    GameGS* game = level();
    if (!game) return nullptr;
    for (const auto& unit : game->getGameBoard().getUnits()) {
        // Towers are matched by exact position, which works because slots hold the places' own
        // positions from chooseSlots.
        if (unit->getUnitType() == static_cast<int>(engine::UnitType::tower) && unit->getPosition() == spot)
            return unit.ptr();
    }
    return nullptr;
}

int Playthrough::counter(int type) {
    return ScoreCounter::shared()->get(type);
}

int Playthrough::levelFigure(const std::string& file, const std::string& element,
                             const std::string& attribute) {
    // Reads from the source tree's assets, not any mirrored copy; -1 when the file, element or
    // attribute is missing.
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    pugi::xml_document document;
    document.load_file((std::string(source ? source : ".") + "/assets/" + file).c_str());
    return document.document_element().child(element.c_str()).attribute(attribute.c_str()).as_int(-1);
}

Playthrough::Find Playthrough::raisedFlag(const std::string& name) {
    // A flag is made at full size and shrinks to nothing before it rises.
    return [name, lowered = false]() mutable -> Node* {
        engine::MapLayer* map = runningMap();
        Node* flag = map ? map->getLocationsMenu()->getItemByName(name) : nullptr;
        if (!flag) return nullptr;
        lowered = lowered || flag->getScale() < 1.0f;
        return lowered && flag->getScale() == 1.0f ? flag : nullptr;
    };
}

void Playthrough::chooseSlots() {
    GameGS* game = level();
    const engine::Size screen = Director::getInstance()->getWinSize();
    std::vector<std::pair<int, Vec2>> ranked;
    // Active tower places are ranked by how many points of the first route's main line lie within
    // reach; places near the screen's edges are left out.
    for (const auto& place : game->getTowerPlaces()) {
        if (!place->getActive()) continue;
        const Vec2 shown = place->getParent()->convertToWorldSpace(place->getPosition());
        if (shown.x < kEdgeMargin || shown.x > screen.width - kEdgeMargin || shown.y < kEdgeMargin ||
            shown.y > screen.height - kEdgeMargin)
            continue;
        // The first waves walk the first road: towers that clear it early
        // let the next wave be called before its time.
        int covered = 0;
        const engine::TripleRoute& route = game->getRoutes().front();
        for (std::size_t i = 1; i < route.main.size(); ++i) {
            // Points at steps of 0.05 along each segment of the route, each one in reach adding to
            // the count.
            for (float along = 0; along < 1; along += 0.05f) {
                const Vec2 point = route.main[i - 1] + (route.main[i] - route.main[i - 1]) * along;
                covered += engine::checkRadiusByEllipse(place->getPosition(), point, kReach);
            }
        }
        ranked.emplace_back(covered, place->getPosition());
    }
    // Most covered first; the stable sort keeps the game's order among ties.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    slots.clear();
    for (const auto& [covered, spot] : ranked)
        slots.push_back(spot);
}

void Playthrough::addWayIntoLevelOne() {
    // Fields left out take Step's defaults.
    add({.name = "play",
         .screen = "main menu",
         .node = "menu/play",
         .find = []() -> Node* {
             MainGS* menu = runningMenu();
             return menu && menu->getMenu()->isEnabled() ? menu->getMenu()->getChildByName("play") : nullptr;
         },
         .act = [this](Node* play) { tap(play); },
         .golden = "playthrough_menu"});
    add({.name = "level 1's flag",
         .screen = "world map",
         .node = "flag0 risen",
         .find = raisedFlag("flag0"),
         .act = [this](Node* flag) { tap(flag); },
         .settle = 30,
         .golden = "playthrough_map"});
    add({.name = "normal",
         .screen = "choose window",
         .node = "choose/normal/menu/game",
         .find = [] { return nodeAt("choose/normal/menu/game"); },
         .act =
             [this](Node* normal) {
                 // Fuel and gold are read before the level starts, for the check at the flight's
                 // end.
                 fuelBefore = counter(ScoreCounter::kFuel);
                 goldBefore = counter(ScoreCounter::kGold);
                 tap(normal);
             },
         .settle = 20,
         .golden = "playthrough_choose"});
    add({.name = "loading",
         .screen = "level loading",
         .node = "the loading scene",
         .find = runningLoadingScene,
         .settle = 0});
    // Looked for only while a level exists.
    add({.name = "no hints",
         .screen = "level 1",
         .node = "level1_ask/menu/no",
         .find = [] { return GameGS::getInstance() ? nodeAt("level1_ask/menu/no") : nullptr; },
         .act = [this](Node* no) { tap(no); },
         .settle = 30,
         .golden = "playthrough_hints_question"});
    add({.name = "flight's end",
         .screen = "level 1",
         .node = "the HUD's menu enabled",
         .find = []() -> Node* {
             GameGS* game = level();
             return game && game->getMenu()->isEnabled() ? game->getMenu() : nullptr;
         },
         .act =
             [this](Node*) {
                 // The fuel spent must equal the fuel attribute of level_1 in ini/levels.xml.
                 EXPECT_EQ(counter(ScoreCounter::kFuel),
                           fuelBefore - levelFigure("ini/levels.xml", "level_1", "fuel"))
                     << "the normal mode's fuel is spent";
                 // Slots are chosen once the HUD's menu is enabled, before any build step can find
                 // its place.
                 chooseSlots();
             },
         .settle = 0});
}

void Playthrough::addBuildTower(int slot) {
    const auto place = [this, slot]() -> Node* {
        GameGS* game = level();
        // Until slots are chosen, or when the slot index is past the ranking, no place is found
        // and the step waits out its limit.
        if (!game || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
        return game->getTowerPlaceAt(slots[static_cast<std::size_t>(slot)]).ptr();
    };
    add({.name = "slot " + std::to_string(slot),
         .screen = "level 1",
         .node = "a free slot and the gear for a minigun",
         .find = [place]() -> Node* {
             // The slot is offered only once a minigun can be paid for, up to the 60 s limit.
             return counter(ScoreCounter::kGear) >= kMinigunCost ? place() : nullptr;
         },
         .act = [this](Node* spot) { tap(spot); },
         .limit = 60.0f});
    add({.name = "minigun " + std::to_string(slot),
         .screen = "build menu",
         .node = "minigun",
         .find = []() -> Node* {
             engine::MenuCreateTower* menu = level() ? level()->getBuildMenu() : nullptr;
             engine::MenuItem* item = menu && !menu->isClosed() ? menu->getItemByName("minigun") : nullptr;
             return item && item->isVisible() ? item : nullptr;
         },
         .act = [this](Node* item) { tap(item); },
         .settle = slot == 0 ? 10 : 2,
         .golden = slot == 0 ? "playthrough_build_menu" : ""});
    add({.name = "confirm " + std::to_string(slot),
         .screen = "build menu",
         .node = "confirm",
         .find = []() -> Node* {
             engine::MenuItem* confirm = level() ? level()->getBuildMenu()->getConfirm() : nullptr;
             return confirm && confirm->isVisible() ? confirm : nullptr;
         },
         .act =
             [this](Node* confirm) {
                 // Gear is read just before confirming, so the tower step sees exactly the
                 // minigun's price taken.
                 gearBefore = counter(ScoreCounter::kGear);
                 tap(confirm);
             }});
    add({.name = "tower " + std::to_string(slot),
         .screen = "level 1",
         .node = "a minigun on the slot",
         .find = [this, slot]() -> Node* { return towerAt(slots[static_cast<std::size_t>(slot)]); },
         .act =
             [this](Node*) {
                 EXPECT_EQ(counter(ScoreCounter::kGear), gearBefore - kMinigunCost) << "gear paid";
             },
         .limit = 1.0f,
         .settle = 0});
}

void Playthrough::addShortcutToTheEnd(bool won) {
    add({.name = "shortcut to the end",
         .screen = "level 1",
         .node = "the level",
         .find = [] { return static_cast<Node*>(level()); },
         .act =
             [won](Node*) {
                 // For a defeat the lives are set to zero first, then the board is finished at
                 // once.
                 if (!won) ScoreCounter::shared()->set(ScoreCounter::kLives, 0, false);
                 level()->getGameBoard().finishGame();
             },
         .settle = 0,
         .skip = comparingGoldens});
}

void Playthrough::addResultAndWayBack(bool won) {
    add({.name = "the end",
         .screen = "level 1",
         .node = "the board decided",
         .find = []() -> Node* {
             return level() && level()->getGameBoard().isFinished() ? level() : nullptr;
         },
         .act =
             [this](Node*) {
                 // The end's frame is kept for the dialog's timing check.
                 finishedAt = static_cast<int>(Director::getInstance()->getTotalFrames());
                 // The board's state is hashed at the end, before the dialog or the scenes after
                 // it change anything.
                 boardHash = boardStateHash(level()->getGameBoard());
                 result = level()->getGameBoard().getFinishParams();
             },
         .limit = 400.0f,
         .settle = 0});
    const char* golden = won ? "playthrough_victory" : "playthrough_defeat";
    const auto close = []() -> Node* {
        auto* dialog = dynamic_cast<engine::NodeExt*>(
            level() ? level()->getChildByName(engine::VictoryMenu::kName) : nullptr);
        return dialog ? dialog->getChildByPath("menu/close") : nullptr;
    };
    add({.name = "result",
         .screen = won ? "victory dialog" : "defeat dialog",
         .node = "win/menu/close",
         .find = close,
         .act =
             [this](Node*) {
                 // The dialog must be up 60 frames after the end, give or take 2.
                 const int waited = static_cast<int>(Director::getInstance()->getTotalFrames()) - finishedAt;
                 EXPECT_NEAR(waited, kFramesPerSecond, 2) << "the result a second after the end";
                 // The saved result is read as soon as the dialog shows.
                 resultOnDisk = onDisk("lastgameresult");
             },
         .limit = 3.0f,
         .settle = 0});
    add({.name = "close",
         .screen = won ? "victory dialog" : "defeat dialog",
         .node = "win/menu/close",
         .find = close,
         .act = [this](Node* button) { tap(button); },
         .settle = 70,
         .golden = golden});
    add({.name = "loading again",
         .screen = "level loading",
         .node = "the loading scene",
         .find = runningLoadingScene,
         .act = [this](Node*) { finishedAt = static_cast<int>(Director::getInstance()->getTotalFrames()); },
         .settle = 0});
    add({.name = "map again",
         .screen = "world map",
         .node = "the map",
         .find = []() -> Node* { return runningMap(); },
         .act =
             [this](Node*) {
                 const int waited = static_cast<int>(Director::getInstance()->getTotalFrames()) - finishedAt;
                 EXPECT_NEAR(waited, 2 * kFramesPerSecond, 2) << "the loading scene pops 2.0 s later";
             },
         .settle = 0});
}

}  // namespace testsupport
