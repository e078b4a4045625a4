/*
 * Builds the level HUD's lives, gear and waves labels and their icons in code, then subscribes to
 * the gear and lives counters under its object id, which the destructor removes. Both callbacks
 * ignore the value passed to them and read the counter again. A gear change runs a short counting
 * action on the label, and a lives change sets the text and pulses the label and the icon. The
 * waves label changes only when updateWaves is called.
 */
#include "Classes/scenes/gamegs/ScoresNode.h"

#include <algorithm>
#include <string>

#include "Classes/game/WaveGenerator.h"
#include "Classes/support/ActionText.h"
#include "Classes/support/ScoreCounter.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionTransform.h"
#include "qk/ImageManager.h"

namespace engine {

namespace {

constexpr char kFont[] = "fonts/vorbenfont2.fnt";
constexpr float kLabelScale = 0.5f;
constexpr float kCountDuration = 0.2f;
constexpr float kPulseScale = 1.5f;
constexpr float kPulseHalf = 0.5f;

IntrusivePtr<Label> addLabel(Node* parent, const Vec2& position) {
    // Left-middle anchor, half scale and z 1, so each label sits on top of its icon at z 0.
    IntrusivePtr<Label> label(Label::createWithBMFont(kFont, "", TextHAlignment::LEFT));
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    label->setScale(kLabelScale);
    label->setPosition(position);
    parent->addChild(label.ptr(), 1);
    return label;
}

Sprite* addIcon(Node* parent, const std::string& image, const Vec2& position) {
    Sprite* icon = ImageManager::sprite(image);
    icon->setPosition(position);
    parent->addChild(icon, 0);
    return icon;
}

void pulse(Node* node) {
    // The scale read below is restored when the pulse ends; starting a second pulse mid-pulse
    // would capture the enlarged scale and leave the node grown.
    if (node->getActionByTag(ScoresNode::kPulseTag)) return;
    const float scale = node->getScale();
    // Each half takes 0.5 s, so a pulse grows to 1.5× and back in 1 s under a back ease.
    Action* action = EaseBackInOut::create(Sequence::create(ScaleTo::create(kPulseHalf, scale * kPulseScale),
                                                            ScaleTo::create(kPulseHalf, scale)));
    action->setTag(ScoresNode::kPulseTag);
    node->runAction(action);
}

}  // namespace

ScoresNode::~ScoresNode() {
    ScoreCounter* counters = ScoreCounter::shared();
    counters->observer(ScoreCounter::kGear).remove(static_cast<int>(getObjectId()));
    counters->observer(ScoreCounter::kLives).remove(static_cast<int>(getObjectId()));
}

bool ScoresNode::init() {
    if (!Node::init()) return false;
    _lives = addLabel(this, Vec2(85.0f, -25.0f));
    _gear = addLabel(this, Vec2(190.0f, -25.0f));
    _waves = addLabel(this, Vec2(85.0f, -70.0f));
    _livesIcon = addIcon(this, "images/gamescene/icon_lifes.png", Vec2(62.0f, -30.0f));
    addIcon(this, "images/gamescene/icon_gear.png", Vec2(162.0f, -30.0f));
    addIcon(this, "images/gamescene/icon_wave1.png", Vec2(62.0f, -75.0f));
    ScoreCounter* counters = ScoreCounter::shared();
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kGear).add(id, [this](int) { onGearChanged(); });
    counters->observer(ScoreCounter::kLives).add(id, [this](int) { onLivesChanged(); });
    return true;
}

void ScoresNode::onGearChanged() {
    const int value = ScoreCounter::shared()->get(ScoreCounter::kGear);
    // Negative gear shows as 0: -3 gives 0.
    const int shown = std::max(value, 0);
    const auto last = _shown.find(ScoreCounter::kGear);
    // When the value shown would not change, the count is not restarted.
    if (last != _shown.end() && last->second == shown) return;
    _shown[ScoreCounter::kGear] = shown;
    // The running count is stopped first so that two counts do not fight over the label.
    _gear->stopActionByTag(kCountTag);
    IntrusivePtr<ActionText> count = ActionText::create(kCountDuration, static_cast<float>(shown), true);
    count->setTag(kCountTag);
    _gear->runAction(count.ptr());
}

void ScoresNode::onLivesChanged() {
    const int lives = ScoreCounter::shared()->get(ScoreCounter::kLives);
    // Negative lives show as 0, and the pulse runs even when the number does not change.
    _lives->setString(std::to_string(std::max(lives, 0)));
    pulse(_lives.ptr());
    pulse(_livesIcon.ptr());
}

void ScoresNode::updateWaves() {
    const WaveGenerator* waves = WaveGenerator::shared();
    // For example "3/10".
    _waves->setString(std::to_string(waves->getWaveNumber()) + "/" + std::to_string(waves->getWavesCount()));
}

}  // namespace engine
