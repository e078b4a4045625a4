/*
 * Runs the hero room. init loads the layout and asserts every node it needs. It then caches the
 * hero tabs, the level label and the level timer, shows the current hero and scales the content to
 * the screen. selectHero redraws the whole room from HeroExp, UserData and ScoreCounter and ends
 * by selecting skill 0; selectSkill redraws the skill panel and the train button. The button
 * callbacks train, reset, choose or buy, write the change back, then call selectHero again.
 * Tutorial events go to TutorialManager on opening, on hero change, on skill selection and on
 * training.
 */
#include "Classes/scenes/selecthero/SelectHero.h"

#include <vector>

#include "Classes/game/unit/HeroExp.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/Language.h"
#include "qk/MenuItemImageWithText.h"

namespace engine {

namespace {

constexpr char kLayout[] = "ini/selecthero/layer.xml";
// The content node is scaled by the design height over this value; a design height of 640 gives
// 640 / 850 ≈ 0.753.
constexpr float kLayoutHeight = 850.0f;
// Skill degrees run from 0 to this value. Each skill has that many degree sprites (degree0 to
// degree2), and training is disabled at this degree.
constexpr unsigned kTopDegree = 3;
// The skill at index 4, the fifth, takes the marks "skill_progress_2" and "skill_progress_3"
// instead of 0 and 1.
constexpr int kBadgeSkill = 4;
// The space between neighbouring parts of a price row, before the row's own scale is applied.
constexpr float kRowGap = 8.0f;
// A button's rounded ends, as a share of its height, hold no text.
constexpr float kButtonEnd = 0.3f;

// Every frame name is looked up with this prefix, e.g. "hero2/skin.png" becomes
// "heroroom::hero2/skin.png".
std::string frameKey(const std::string& frame) {
    return "heroroom::" + frame;
}

// The layout's node at the path, which it must have.
Node* required(Node* node, const std::string& path) {
    // Asserts that the node exists; the message names the layout and the path under "content".
    ENGINE_ASSERT_MSG(node, (std::string(kLayout) + " has no \"content/" + path + "\"").c_str());
    return node;
}

template <class T>
T* requiredAs(Node* node, const std::string& path) {
    // Asserts both that the node exists and that it is a T, and returns it already cast.
    auto* typed = dynamic_cast<T*>(required(node, path));
    ENGINE_ASSERT_MSG(typed,
                      (std::string(kLayout) + ": \"content/" + path + "\" is of the wrong kind").c_str());
    return typed;
}

// A frame the sheet lacks is logged by name; the sprite keeps its picture.
bool hasFrame(const std::string& key) {
    // Looks the frame up once to test it; showFrame looks it up a second time to set it.
    if (ImageManager::shared()->spriteFrame(key)) return true;
    log("engine: hero room: no frame [%s]; the picture stays as it was", key.c_str());
    return false;
}

void showFrame(Node* node, const std::string& frame) {
    const std::string key = frameKey(frame);
    // Null nodes, nodes that are not sprites and missing frames all leave the node as it was.
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && hasFrame(key))
        sprite->setSpriteFrame(ImageManager::shared()->spriteFrame(key));
}

void setText(Node* node, const std::string& text) {
    // A null node or a node that is not a label is ignored.
    if (auto* label = dynamic_cast<Label*>(node)) label->setString(text);
}

bool canAfford(unsigned price) {
    // Signed: a balance below zero must not read as a fortune.
    return static_cast<long long>(ScoreCounter::shared()->get(ScoreCounter::kGold)) >=
           static_cast<long long>(price);
}

void enableItem(Node* node, bool enabled) {
    // A null node or a node that is not a menu item is ignored.
    if (auto* item = dynamic_cast<MenuItem*>(node)) item->setEnabled(enabled);
}

void show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Lines a row's caption, coin and price up in the middle of its button,
// the whole row drawn smaller when it is wider than the button's flat part
// (a long translation).
void layOutPriceRow(Node* row, const Size& button) {
    // Parts missing from the row are skipped, and the gap is counted only between the parts that
    // are present.
    if (!row) return;
    std::vector<Node*> parts;
    float width = 0.0f;
    for (const char* name : {"caption", "coin", "cost"}) {
        Node* node = row->getChildByName(name);
        if (!node) continue;
        width += node->getContentSize().width * node->getScaleX() + (parts.empty() ? 0.0f : kRowGap);
        parts.push_back(node);
    }
    // The flat part of the button. For a 200 by 60 button: 200 − 2 · 0.3 · 60 = 164.
    const float room = button.width - 2.0f * kButtonEnd * button.height;
    // With parts 100, 20 and 40 wide, width = 100 + 28 + 48 = 176 > 164, so the row is scaled by
    // 164 / 176 ≈ 0.93. The test width > 0 keeps an empty row from dividing by zero.
    row->setScale(width > room && width > 0.0f ? room / width : 1.0f);
    row->setPosition(Vec2(button.width * 0.5f, button.height * 0.5f));
    // Parts are laid out from the row's centre in the row's own space, so the row's scale shrinks
    // them all together. In the example the caption starts at −88 and the cost ends at 88.
    float x = -width * 0.5f;
    for (Node* node : parts) {
        const float w = node->getContentSize().width * node->getScaleX();
        // Offsetting by the part's anchor puts its left edge at x, whatever anchor the layout
        // gives it.
        node->setPosition(Vec2(x + w * node->getAnchorPoint().x, 0.0f));
        x += w + kRowGap;
    }
}

// The result is ignored by every caller in this file.
bool dispatch(const std::string& event) {
    return TutorialManager::shared()->dispatch(event);
}

}  // namespace

bool SelectHero::init() {
    if (!LayerExt::init() || !NodeExt::init()) return false;
    NodeExt::load(kLayout);
    // Checks that "content" itself exists before any content() lookup.
    required(getChildByName("content"), "");
    for (int i = 0; i < kHeroes; ++i) {
        const std::string path = "menu/hero" + toStr(i + 1);
        // Tabs "menu/hero1" to "menu/hero3" are kept, so selectHero can enable and disable them
        // without another lookup.
        _heroTabs[static_cast<std::size_t>(i)] = requiredAs<MenuItem>(content(path), path);
    }
    _levelLabel = requiredAs<Label>(content("level"), "level");
    _levelTimer = requiredAs<ProgressTimer>(content("level_timer"), "level_timer");
    // These nodes are only checked, not kept. selectHero later calls the degree and level sprites
    // without a null test, so it relies on this check.
    requiredAs<Sprite>(content("skin"), "skin");
    requiredAs<Sprite>(content("skills/icon"), "skills/icon");
    for (const char* path : {"skills/name", "skills/desc", "points"})
        requiredAs<Label>(content(path), path);
    for (int j = 0; j < kSkills; ++j) {
        const std::string skill = "skills/skill" + toStr(j);
        for (const char* part : {"/degree0", "/degree1", "/degree2", "/level"})
            requiredAs<Sprite>(content(skill + part), skill + part);
    }
    setKeyboardEnabled(true);
    // Must come before "onenter", so the layout's entrance runs on a room that already shows the
    // current hero.
    selectHero(UserData::shared()->hero_getCurrent());
    runEvent("onenter");
    const float height = Director::getInstance()->getOpenGLView()->getDesignResolutionSize().height;
    // The scale is applied last, after the content has been filled in.
    getChildByName("content")->setScale(height / kLayoutHeight);
    return true;
}

void SelectHero::onEnter() {
    LayerExt::onEnter();
    // init has already shown the hero once; this call redraws it each time the layer enters.
    selectHero(_selectedHero);
    dispatch("heroroom_open");
}

void SelectHero::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) runEvent("onexit");
}

NodeExt::Callback SelectHero::get_callback_by_description(const std::string& name) {
    if (name == "close") return [this](Ref*) { runEvent("onexit"); };
    // Choosing the first hero sends no "hero_herochanged" event; the second and third heroes do.
    if (name == "hero1") return [this](Ref*) { selectHero(0); };
    for (int i = 1; i < kHeroes; ++i) {
        if (name == "hero" + toStr(i + 1)) {
            return [this, i](Ref*) {
                selectHero(i);
                dispatch("hero_herochanged");
            };
        }
    }
    for (int j = 0; j < kSkills; ++j) {
        // Callback names are 1-based, "skill1" to "skill5", and map to skill indices 0 to 4.
        if (name == "skill" + toStr(j + 1)) return [this, j](Ref*) { selectSkill(j); };
    }
    if (name == "select") return [this](Ref*) { chooseHero(); };
    if (name == "train") return [this](Ref*) { trainSkill(); };
    if (name == "reset") return [this](Ref*) { resetSkills(); };
    if (name == "buylevel") return [this](Ref*) { buyLevel(); };
    return [](Ref*) {};
}

Node* SelectHero::content(const std::string& path) {
    return getChildByPath("content/" + path);
}

// Index 0 gives "hero1", the name used for save keys, progression lookups and frame folders.
std::string SelectHero::heroName() const {
    return "hero" + toStr(_selectedHero + 1);
}

void SelectHero::selectHero(int index) {
    _selectedHero = index;
    const std::string hero = heroName();
    const std::string folder = hero + "/";
    HeroExp& progression = *HeroExp::shared();
    UserData& save = *UserData::shared();
    // The integer part of the value is the level and the fraction is the progress towards the next
    // one: 4.35 shows level 4 with the timer at 35%.
    const float value = progression.getLevel(save.hero_getEXP(hero)).value;
    const auto level = static_cast<int>(value);

    for (int i = 0; i < kHeroes; ++i)
        _heroTabs[static_cast<std::size_t>(i)]->setEnabled(i != index);
    _levelLabel->setString(Language::shared()->string("heroroom_level") + toStr(level));
    _levelTimer->setPercentage((value - static_cast<float>(level)) * 100.0f);
    showFrame(content("skin"), folder + "skin.png");
    setText(content("heroname"), Language::shared()->string("heroname_" + toStr(index)));

    for (int i = 0; i < kSkills; ++i) {
        const std::string path = "menu/skill" + toStr(i);
        auto* button_ptr = dynamic_cast<MenuItemImageWithText*>(content(path));
        // Unlike the other skill nodes, "menu/skillN" is checked here, on every redraw, not in
        // init.
        ENGINE_ASSERT_MSG(button_ptr,
                          (std::string(kLayout) + " has no image button \"content/" + path + "\"").c_str());
        const std::string icon = folder + "i" + toStr(i + 1);
        // For hero2 and skill 0 the normal face is "heroroom::hero2/i11.png" and the disabled face
        // is "heroroom::hero2/i12.png"; a missing frame keeps the face it had.
        if (hasFrame(frameKey(icon + "1.png"))) button_ptr->setImageNormal(frameKey(icon + "1.png"));
        if (hasFrame(frameKey(icon + "2.png"))) button_ptr->setImageDisabled(frameKey(icon + "2.png"));
    }

    std::vector<unsigned> degrees;
    progression.getSkills(hero, degrees);
    // The loop stops at whichever is shorter: the progression's list or kSkills.
    for (std::size_t j = 0; j < degrees.size() && j < static_cast<std::size_t>(kSkills); ++j) {
        const unsigned degree = degrees[j];
        const bool badge = j == static_cast<std::size_t>(kBadgeSkill);
        // The mark number is 0 for an ordinary skill, 1 for an ordinary skill at top degree, and 2
        // or 3 for the badge skill, e.g. skill 4 at degree 3 gives "skill_progress_3.png".
        const std::string mark =
            "skill_progress_" + toStr((badge ? 2 : 0) + (degree == kTopDegree ? 1 : 0)) + ".png";
        const std::string skill = "skills/skill" + toStr(static_cast<int>(j));
        for (unsigned k = 0; k < kTopDegree; ++k) {
            Node* sprite = content(skill + "/degree" + toStr(static_cast<int>(k)));
            showFrame(sprite, mark);
            // Shows the first `degree` sprites: at degree 2, degree0 and degree1 are visible and
            // degree2 is hidden.
            sprite->setVisible(k < degree);
        }
        Node* levelBadge = content(skill + "/level");
        levelBadge->setVisible(degree != 0);
        // The badge uses frame "j" plus the degree, e.g. "j2.png", and is hidden at degree 0.
        if (degree != 0) showFrame(levelBadge, "j" + toStr(static_cast<int>(degree)) + ".png");
    }

    setText(content("points"), toStr(static_cast<int>(progression.skillPoints(hero))));
    const unsigned cost = getLevelCost();
    Node* buy = content("menu/buylevel");
    for (const char* face : {"normal", "disabled"}) {
        const std::string path = std::string("menu/buylevel/") + face + "/row";
        // Both the normal and the disabled face of the buy button carry their own price row, so
        // both are filled and laid out.
        setText(content(path + "/cost"), toStr(static_cast<int>(cost)));
        if (buy) layOutPriceRow(content(path), buy->getContentSize());
    }
    // At the last level the cost is 0, so the button is enabled whenever gold is not negative; it
    // is hidden there by the visibility rule below instead.
    enableItem(buy, canAfford(cost));

    const int current = save.hero_getCurrent();
    const bool available = progression.isHeroAvailable(hero);
    const int unlockAfter = progression.getAvailableAfterLevel(hero);
    // "Select" is offered only for an available hero that is not already the current one.
    show(content("menu/select"), index != current && available);
    // Levels are bought only for the current hero, and only while its level value is below the
    // number of levels.
    show(content("menu/buylevel"),
         available && index == current && value < static_cast<float>(progression.getLevelsCount()));
    show(content("menu/train"), available);
    show(content("menu/reset"), available);
    Node* unlockText = content("levelnumbertext");
    // The unlock hint appears only for a locked hero that has a level to unlock it; its text key
    // is "#complitelevelforunlock_N#".
    show(unlockText, !available && unlockAfter != 0);
    if (!available && unlockAfter != 0)
        setText(unlockText,
                Language::shared()->string("#complitelevelforunlock_" + toStr(unlockAfter) + "#"));
    // Every redraw resets the selected skill to 0; callers that want to keep the selection save it
    // first.
    selectSkill(0);
}

void SelectHero::selectSkill(int skill) {
    _selectedSkill = skill;
    const std::string hero = heroName();
    HeroExp& progression = *HeroExp::shared();
    std::vector<unsigned> degrees;
    progression.getSkills(hero, degrees);
    const unsigned points = progression.skillPoints(hero);
    const std::string n = toStr(skill + 1);

    // The skill number in frame names is 1-based, as in the buttons' icons, e.g. "hero1/i31.png"
    // for skill index 2.
    showFrame(content("skills/icon"), hero + "/i" + n + "1.png");
    const Language& language = *Language::shared();
    setText(content("skills/name"), language.string("#heroskill_" + hero + "_skill" + n + "_name#"));
    setText(content("skills/desc"), language.string("#heroskill_" + hero + "_skill" + n + "_desc#"));
    for (int i = 0; i < kSkills; ++i)
        enableItem(content("menu/skill" + toStr(i)), i != skill);
    const auto index = static_cast<std::size_t>(skill);
    // A skill missing from the progression's list counts as degree 0.
    const unsigned degree = index < degrees.size() ? degrees[index] : 0;
    // Train is enabled only below the top degree and with at least one skill point.
    enableItem(content("menu/train"), degree < kTopDegree && points >= 1);
    dispatch("hero_skillselect");
}

void SelectHero::trainSkill() {
    const std::string hero = heroName();
    std::vector<unsigned> degrees;
    HeroExp::shared()->getSkills(hero, degrees);
    const auto index = static_cast<std::size_t>(_selectedSkill);
    // An index out of range leaves the degrees unchanged, but they are still written back.
    if (index < degrees.size()) ++degrees[index];
    HeroExp::shared()->setSkills(hero, degrees);
    // Saved because selectHero resets the skill to 0; selectSkill then restores it, so
    // "hero_skillselect" is sent twice.
    const int skill = _selectedSkill;
    selectHero(_selectedHero);
    selectSkill(skill);
    dispatch("hero_skilltrain");
}

void SelectHero::resetSkills() {
    // Every skill is set to degree 0 for the shown hero, whatever its current degrees.
    HeroExp::shared()->setSkills(heroName(), std::vector<unsigned>(kSkills, 0));
    const int skill = _selectedSkill;
    selectHero(_selectedHero);
    selectSkill(skill);
}

void SelectHero::chooseHero() {
    UserData::shared()->hero_setCurrent(_selectedHero);
    // Redrawn so that "select" hides and "buylevel" can appear for the newly current hero.
    selectHero(_selectedHero);
}

unsigned SelectHero::getLevelCost() const {
    const HeroExp& progression = *HeroExp::shared();
    const auto level =
        static_cast<unsigned>(progression.getLevel(UserData::shared()->hero_getEXP(heroName())).value);
    // At or past the last level there is nothing to buy, so the price is 0.
    if (level >= progression.getLevelsCount()) return 0;
    return static_cast<unsigned>(progression.getUpgradeCost(level));
}

void SelectHero::buyLevel() {
    const unsigned cost = getLevelCost();
    // Checked again here, rather than relying on the button's enabled state.
    if (!canAfford(cost)) return;
    ScoreCounter& counters = *ScoreCounter::shared();
    counters.subtract(ScoreCounter::kGold, static_cast<int>(cost), true);
    const HeroExp& progression = *HeroExp::shared();
    const auto level =
        static_cast<unsigned>(progression.getLevel(UserData::shared()->hero_getEXP(heroName())).value);
    // The hero's experience is set to the progression's threshold for its current whole level, and
    // the room is then redrawn with the new level and price.
    UserData::shared()->hero_setEXP(heroName(), progression.getExpThreshold(level));
    selectHero(_selectedHero);
}

}  // namespace engine
