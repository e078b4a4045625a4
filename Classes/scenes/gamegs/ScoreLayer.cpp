/*
 * Builds the currency strip from its layout, finds its four labels and subscribes each one to its
 * score counter under the layer's object id. The destructor removes the same four subscriptions.
 * When any label is missing, init fails before registering a single observer.
 */
#include "Classes/scenes/gamegs/ScoreLayer.h"

#include "Classes/support/ScoreByTime.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/base/Assert.h"
#include "qk/Common.h"

namespace engine {

namespace {

constexpr int kZOrder = 999;
constexpr int kCounters[] = {ScoreCounter::kFuelTimer, ScoreCounter::kFuel, ScoreCounter::kGold,
                             ScoreCounter::kStars};

}  // namespace

ScoreLayer::~ScoreLayer() {
    const int id = static_cast<int>(getObjectId());
    // Removes each subscription that init made with the same id.
    for (const int counter : kCounters)
        ScoreCounter::shared()->observer(counter).remove(id);
}

bool ScoreLayer::init() {
    if (!Layer::init() || !NodeExt::init()) return false;
    NodeExt::load("ini", "scorelayer_fuel.xml");
    const auto label = [this](const char* name) {
        return IntrusivePtr<Label>(dynamic_cast<Label*>(getChildByName(name)));
    };
    _gold = label("valuegold");
    _fuel = label("valuefuel");
    _time = label("valuetime");
    _stars = label("valuestar");
    if (!_gold || !_fuel || !_time || !_stars) return false;

    // Registered only now that the labels are there to follow the counters.
    ScoreCounter* counters = ScoreCounter::shared();
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kFuelTimer).add(id, [this](int value) { onTimer(value); });
    counters->observer(ScoreCounter::kFuel).add(id, [this](int value) { onFuel(value); });
    counters->observer(ScoreCounter::kGold).add(id, [this](int value) { onGold(value); });
    counters->observer(ScoreCounter::kStars).add(id, [this](int value) { onStars(value); });
    // Fills the labels with the present values instead of waiting for the first change.
    onFuel(counters->get(ScoreCounter::kFuel));
    onTimer(counters->get(ScoreCounter::kFuelTimer));
    onGold(counters->get(ScoreCounter::kGold));
    onStars(counters->get(ScoreCounter::kStars));
    return true;
}

void ScoreLayer::addOnce(Node* scene, const std::string& name) {
    // A null scene, or a scene that already has a child of that name, leaves things as they are.
    if (!scene || scene->getChildByName(name)) return;
    const IntrusivePtr<ScoreLayer> strip = ScoreLayer::create();
    // A strip whose layout lacks a label stops the program here.
    ENGINE_ASSERT_MSG(strip, "the score strip's layout lacks one of its labels");
    strip->setName(name);
    scene->addChild(strip.ptr(), kZOrder);
}

std::string ScoreLayer::timerText(int seconds) {
    std::string text;
    // 125 gives "2m 5s", 120 gives "2m ", 45 gives "45s" and 0 gives "". Division truncates toward
    // zero, so -75 gives "-1m -15s".
    if (seconds >= 60 || seconds <= -60) text = toStr(seconds / 60) + "m ";
    if (seconds % 60 != 0) text += toStr(seconds % 60) + "s";
    return text;
}

void ScoreLayer::onGold(int value) {
    _gold->setString(toStr(value));
}

void ScoreLayer::onFuel(int value) {
    _fuel->setString(toStr(value));
    // The countdown shows only while fuel is below the maximum from ScoreByTime.
    _time->setVisible(value < ScoreByTime::shared()->getMaxFuel());
}

void ScoreLayer::onTimer(int value) {
    _time->setString(timerText(value));
}

void ScoreLayer::onStars(int value) {
    _stars->setString(toStr(value));
}

}  // namespace engine
