// Opening and closing tutorials by the catalogue, the save file's counters
// and the player's choice.
#include "Classes/scenes/TutorialManager.h"

#include <algorithm>
#include <climits>

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/support/UserData.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "qk/Common.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"
#include "qk/loadxml/XmlProperties.h"

namespace engine {

namespace {

std::string counterKey(const std::string& name) {
    return "tutorial" + name;
}

void addToCounter(const std::string& name) {
    UserData* save = UserData::shared();
    const int shown = save->get(counterKey(name), 0);
    if (shown < INT_MAX) save->write(counterKey(name), shown + 1);
}

// An odd counter is a showing the player never finished (a restart, a quit
// or the end of the program came first): opening the window again goes on
// with that showing rather than spending another.
void countOpening(const std::string& name) {
    if (UserData::shared()->get(counterKey(name), 0) % 2 == 0) addToCounter(name);
}

// The hero lesson makes no sense in the level that already has the hero.
constexpr char kHeroLesson[] = "lvl0_hero";
constexpr int kLevelWithHero = 3;

}  // namespace

TutorialManager::TutorialManager() {
    xmlLoader::bookProperty("autopos", Tutorial::kAutoPos);
    xmlLoader::bookProperty("parent", Tutorial::kParent);
    xmlLoader::bookProperty("asblockinglayer", Tutorial::kAsBlockingLayer);
    xmlLoader::bookProperty("closebytap", Tutorial::kCloseByTap);
    xmlLoader::bookProperty("nexttutorial", Tutorial::kNextTutorial);
    xmlLoader::bookProperty("setlevelsscore", Tutorial::kSetLevelsScore);
    xmlLoader::bookProperty("selecthero", Tutorial::kSelectHero);
    xmlLoader::bookProperty("resetheroskills", Tutorial::kResetHeroSkills);
    xmlLoader::bookProperty("herominlevel", Tutorial::kHeroMinLevel);
    xmlLoader::bookProperty("keepinview", Tutorial::kKeepInView);
    // The window goes with the engine's scenes; its counter stays odd, so a
    // tutorial left open when the program ended shows once more.
    Director::addPurgeHook([this] { _current.reset(nullptr); });
}

void TutorialManager::onCreate() {
    load();
}

void TutorialManager::load() {
    _tutorials.clear();
    _runEntries.clear();
    _closeEntries.clear();
    pugi::xml_document document;
    loadXmlDocument(document, kCatalogue);
    const pugi::xml_node root = document.document_element();
    loadList(root.child("list"));
    const pugi::xml_node events = root.child("events");
    loadEvents(events.child("run"), _runEntries);
    loadEvents(events.child("close"), _closeEntries);
}

void TutorialManager::loadList(const pugi::xml_node& list) {
    for (const pugi::xml_node& element : list.children()) {
        if (element.type() != pugi::node_element) continue;
        const pugi::xml_attribute condition = element.attribute("dispatch");
        if (condition && !strToBool(xmlLoader::apply_macros(condition.as_string()))) continue;
        TutorialInfo info;
        info.filename = element.attribute("filename").as_string();
        info.after = element.attribute("after").as_string();
        const pugi::xml_attribute count = element.attribute("count");
        // Doubled below: kept where doubling cannot overflow.
        if (count) info.count = 2 * std::clamp(strToInt(count.as_string()), INT_MIN / 2, INT_MAX / 2);
        info.forced = element.attribute("forced").as_bool();
        _tutorials[element.name()] = info;
    }
}

void TutorialManager::loadEvents(const pugi::xml_node& section,
                                 std::multimap<std::string, std::string>& entries) {
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element) continue;
        entries.emplace(element.name(), element.attribute("value").as_string());
    }
}

bool TutorialManager::canOpen(const std::string& name) const {
    const auto found = _tutorials.find(name);
    if (found == _tutorials.end()) return false;
    const TutorialInfo& info = found->second;
    UserData* save = UserData::shared();
    const int shown = save->get(counterKey(name), 0);
    if (!info.after.empty() && save->get(counterKey(info.after), 0) < 1) return false;
    if (shown >= info.count) return false;
    return save->get("usetutorial", true) || info.forced;
}

bool TutorialManager::open(const std::string& name) {
    const auto found = _tutorials.find(name);
    if (found == _tutorials.end()) return false;
    bool opened = false;
    if (canOpen(name)) {
        const TutorialInfo& info = found->second;
        countOpening(name);
        ENGINE_ASSERT(info.filename.empty() == false);
        _current = Tutorial::create(info.filename);
        _current->setName(name);
        _current->enter();
        opened = true;
    }
    GameGS* level = GameGS::getInstance();
    if (name == kHeroLesson && level && level->getGameBoard().getLevelIndex() == kLevelWithHero && _current)
        return close(_current.ptr());
    return opened;
}

bool TutorialManager::close(Tutorial* tutorial) {
    if (!isCurrent(tutorial)) {
        ENGINE_ASSERT(tutorial);
        const IntrusivePtr<Tutorial> keep(tutorial);
        tutorial->exit();
        tutorial->removeFromParent();
        return true;
    }
    const IntrusivePtr<Tutorial> closing = _current;
    addToCounter(closing->getName());
    closing->exit();
    closing->removeFromParent();
    const std::string next = closing->getNext();
    _current.reset(nullptr);
    if (!next.empty()) open(next);
    return !next.empty();
}

void TutorialManager::dropInterrupted() {
    const IntrusivePtr<Tutorial> dropping = _current;
    dropping->exit();
    dropping->removeFromParent();
    _current.reset(nullptr);
}

bool TutorialManager::dispatch(const std::string& event, const ParamCollection* params) {
    bool result = false;
    if (_current && !_current->isRunning()) {
        // A window the player saw left with its scene (a restart, a quit)
        // before the player was done with it: it shows again next time. One
        // that never reached the screen has had its turn.
        if (_current->wasShown()) {
            dropInterrupted();
        } else {
            close(_current.ptr());
        }
        result = true;
    }
    if (_current) {
        const auto [first, last] = _closeEntries.equal_range(event);
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second != _current->getName()) continue;
            if (!close(_current.ptr())) dispatch(event, params);
            return true;
        }
        return result;
    }
    const auto [first, last] = _runEntries.equal_range(event);
    for (auto entry = first; entry != last; ++entry) {
        if (open(entry->second)) return true;
    }
    return result;
}

}  // namespace engine
