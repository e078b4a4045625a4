// The window's layout properties and its two answer buttons.
#include "Classes/scenes/Tutorial.h"

#include <algorithm>
#include <vector>

#include "Classes/game/unit/HeroExp.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Touch.h"
#include "qk/Common.h"
#include "qk/SmartScene.h"
#include "qk/loadxml/XmlProperties.h"

namespace engine {

namespace {

// The framework's own "pos"; a window takes it as an offset.
const int kPos = xmlLoader::strToPropertyType("pos");

constexpr int kHeroSkills = 5;
constexpr char kFuelTimerLabel[] = "fueltimer";

// A touch that ends this far or further from where it began, in design
// points, is a drag, not a tap: the level's own measure of a tap.
constexpr float kTapDistance = 50.0f;

// A window's "title" is written on its "panel"'s ribbon, which keeps this
// share of the panel's width clear of the corner ornaments.
constexpr float kRibbonShare = 0.8f;

Node* nodeOfRunningScene(const std::string& path) {
    return getNodeByPath(Director::getInstance()->getRunningScene(), path);
}

std::string heroName(int index) {
    return "hero" + toStr(index + 1);
}

}  // namespace

Tutorial::~Tutorial() {
    if (_fuelTimer)
        ScoreCounter::shared()->observer(ScoreCounter::kFuelTimer).remove(static_cast<int>(getObjectId()));
}

bool Tutorial::init() {
    return Layer::init() && NodeExt::init();
}

bool Tutorial::init(const std::string& path) {
    // Its layout's properties are booked by the manager.
    TutorialManager::shared();
    if (!init()) return false;
    NodeExt::load(path);
    fitTitle();
    followFuelTimer();
    if (!_panelParts.empty()) {
        _inView.emplace(*this, _panelParts);
        _inView->place();
        scheduleUpdate();
    }
    return true;
}

void Tutorial::onEnter() {
    Layer::onEnter();
    _shown = true;
}

void Tutorial::update(float /*delta*/) {
    if (_inView) _inView->place();
}

// A long title (a longer translation) is drawn smaller, as a button's
// caption is, so that it keeps clear of the ribbon's ornaments.
void Tutorial::fitTitle() {
    Node* title = getChildByName("title");
    Node* panel = getChildByName("panel");
    if (!title || !panel) return;
    const float room = panel->getBoundingBox().size.width * kRibbonShare;
    const float width = title->getBoundingBox().size.width;
    if (width > room) title->setScale(title->getScale() * room / width);
}

void Tutorial::followFuelTimer() {
    _fuelTimer = dynamic_cast<Label*>(getChildByName(kFuelTimerLabel));
    if (!_fuelTimer) return;
    ScoreCounter* counters = ScoreCounter::shared();
    counters->observer(ScoreCounter::kFuelTimer).add(static_cast<int>(getObjectId()), [this](int seconds) {
        _fuelTimer->setString(ScoreLayer::timerText(seconds));
    });
    _fuelTimer->setString(ScoreLayer::timerText(counters->get(ScoreCounter::kFuelTimer)));
}

bool Tutorial::setProperty(int property, const std::string& value) {
    if (property == kPos) {
        setPosition(getPosition() + strToPoint(value));
        return true;
    }
    switch (property) {
        case kAutoPos:
            if (Node* node = nodeOfRunningScene(value)) setPosition(getPosition() + node->getPosition());
            return true;
        case kParent: {
            ENGINE_ASSERT(getParent() == nullptr);
            if (Node* node = nodeOfRunningScene(value)) node->addChild(this);
            return true;
        }
        case kAsBlockingLayer:
            if (strToBool(value)) {
                if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
                    scene->pushLayer(this, true);
            }
            return true;
        case kCloseByTap:
            setCloseByTap(strToBool(value));
            return true;
        case kNextTutorial:
            _next = value;
            return true;
        case kKeepInView:
            _panelParts.clear();
            split(_panelParts, value, ',');
            return true;
        case kSetLevelsScore:
            ScoreCounter::shared()->set(ScoreCounter::kGear, strToInt(value), false);
            return true;
        case kSelectHero:
            UserData::shared()->hero_setCurrent(strToInt(value));
            return true;
        case kResetHeroSkills:
            HeroExp::shared()->setSkills(heroName(strToInt(value)), std::vector<unsigned>(kHeroSkills, 0));
            return true;
        case kHeroMinLevel: {
            UserData* save = UserData::shared();
            const std::string hero = heroName(save->hero_getCurrent());
            const auto level = static_cast<unsigned>(std::max(0, strToInt(value)));
            const float least = HeroExp::shared()->getExpThreshold(level) + 1.0f;
            if (save->hero_getEXP(hero) < least) save->hero_setEXP(hero, least);
            return true;
        }
        default:
            return NodeExt::setProperty(property, value);
    }
}

void Tutorial::setCloseByTap(bool enabled) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListenersForTarget(this);
        return;
    }
    // A menu swallows its touches, and the dispatcher then keeps them from
    // every multi-touch listener. One finger at a time, claimed but never
    // swallowed, the window hears every tap before what lies under it, which
    // still gets the tap. A drag is the player looking round the screen
    // (for what the window points at, say): the window stays.
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if ((touch->getLocation() - touch->getStartLocation()).length() < kTapDistance)
            TutorialManager::shared()->close(this);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

NodeExt::Callback Tutorial::get_callback_by_description(const std::string& name) {
    if (name == "confirm_tutorial_yes") return [this](Ref* sender) { confirm(sender, true); };
    if (name == "confirm_tutorial_no") return [this](Ref* sender) { confirm(sender, false); };
    return {};
}

void Tutorial::enter() {
    runEvent("onenter");
}

void Tutorial::exit() {
    runEvent("onexit");
}

void Tutorial::confirm(Ref* /*sender*/, bool use) {
    UserData::shared()->write("usetutorial", use);
    TutorialManager::shared()->close(this);
}

}  // namespace engine
