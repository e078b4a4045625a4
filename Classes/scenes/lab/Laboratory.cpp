// Nothing about a card lives in the object: its display is rebuilt from the
// saved level at every step, so a preview can always be undone by drawing
// the card again at rest.
#include "Classes/scenes/lab/Laboratory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "Classes/game/tower/TowersInfo.h"
#include "Classes/scenes/CardStrip.h"
#include "Classes/scenes/TowerLockReason.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/Language.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr char kLayoutDir[] = "ini/laboratory";
constexpr char kLayout[] = "lab.xml";
constexpr char kCardLayout[] = "ini/laboratory/item.xml";
// Highest upgrade level a tower can reach; both the preview and raiseTowerLevel cap at it.
constexpr int kTopLevel = 5;
// Indicator segments are the children named "1" to "5".
constexpr int kSegments = 5;
// Seconds for the slide in and out; cb_close waits exactly this long before removing the panel.
constexpr float kSlide = 0.5f;
// Opacities out of 255: about half for a locked card, and a quarter for the other cards while one
// is selected.
constexpr std::uint8_t kLockedOpacity = 128;
constexpr std::uint8_t kDimmedOpacity = 64;
// More towers than this scroll sideways.
constexpr std::size_t kCardsInView = 4;

// The saved upgrade level; 0 means the tower is not unlocked, and createItem draws that card
// locked.
int labLevel(const std::string& tower) {
    return UserData::shared()->tower_upgradeLevel(tower);
}

Size designSize() {
    return Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
}

// A node the card layout must have, looked up from `parent`.
Node* required(Node* parent, const std::string& name) {
    Node* node = parent->getChildByName(name);
    // The assert names the layout and the missing node, so a broken card layout fails while the
    // card is built.
    ENGINE_ASSERT_MSG(node, (std::string(kCardLayout) + " has no \"" + name + "\"").c_str());
    return node;
}

// A rating to one decimal with the player's decimal mark: whole ratings
// are often the same at two neighbouring levels.
std::string withTenths(float value) {
    // Rounds to tenths first, then splits the result: 3.46 becomes 35, which is shown as 3, the
    // decimal mark, then 5.
    const long tenths = std::lround(value * 10.0f);
    return toStr(static_cast<int>(tenths / 10)) + Language::shared()->string("laboratory_decimal_mark") +
           toStr(static_cast<int>(tenths % 10));
}

void setText(Node* node, const std::string& text) {
    // Missing or non-label nodes are ignored, so optional layout nodes can be passed in directly.
    if (auto* label = dynamic_cast<Label*>(node)) label->setString(text);
}

void setCallback(Node* node, const MenuItem::Callback& callback) {
    if (auto* item = dynamic_cast<MenuItem*>(node)) item->setCallback(callback);
}

void enableMenu(Node* node, bool enabled) {
    if (auto* menu = dynamic_cast<Menu*>(node)) menu->setEnabled(enabled);
}

}  // namespace

bool Laboratory::init() {
    if (!ScrollMenu::init() || !NodeExt::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setKeyboardEnabled(true);
    NodeExt::load(kLayoutDir, kLayout);

    const Size design = designSize();
    Node* bg = getChildByName("bg");
    // Without a "bg" node, the whole design area counts as the panel.
    const Size panel = bg ? bg->getContentSize() : design;
    const PanelFit fit = fitPanel(panel, design);
    // The scale and centre from fitPanel are kept, and the centre becomes the rest position that
    // appear and disappear slide from and to.
    _scale = fit.scale;
    _restPosition = fit.centre;
    setPosition(_restPosition);
    // The frame's parts are placed in the panel's own pixels about its centre.
    const auto fitToPanel = [this](Node* node) {
        // Position and scale are both multiplied, so each part keeps its place relative to the
        // panel centre.
        node->setPosition(node->getPosition() * _scale);
        node->setScale(node->getScaleX() * _scale, node->getScaleY() * _scale);
    };
    for (const char* name : {"bg", "text"}) {
        if (Node* node = getChildByName(name)) fitToPanel(node);
    }
    if (Node* menu = getChildByName("menu")) {
        Node* close = menu->getChildByName("close");
        ENGINE_ASSERT_MSG(close, "ini/laboratory/lab.xml has a \"menu\" without \"close\"");
        setCallback(close, [this](Ref* sender) { cb_close(sender); });
        // The menu itself stays unscaled: it turns about the screen's middle.
        fitToPanel(close);
    }

    std::vector<std::string> towers;
    qkTowersInfo::shared()->getTowerNames(towers);
    // Each tower gets a card drawn at rest: its saved level, the cost of the next level, and its
    // current ratings and icon.
    for (const std::string& tower : towers) {
        addItem(createItem(tower).ptr());
        updateIndicator(tower, false);
        updateCost(tower);
        updateStats(tower, 0);
        updateIcon(tower, 0);
    }
    // Runs after every card exists, because the card count decides the scale and the strip width.
    layOutCards(cardsFrame(panel));
    appear();
    return true;
}

Rect Laboratory::cardsFrame(const Size& panel) const {
    Node* cards = getChildByName("cards");
    const Size size = cards ? cards->getContentSize() : panel;
    const Vec2 centre = cards ? cards->getPosition() : Vec2();
    return Rect((centre.x - size.width * 0.5f) * _scale, (centre.y - size.height * 0.5f) * _scale,
                size.width * _scale, size.height * _scale);
}

void Laboratory::layOutCards(const Rect& frame) {
    const std::size_t count = getItemsCount();
    // With no towers there is no card to measure.
    if (count == 0) return;
    const Size card = getItemByIndex(0)->getContentSize();
    // At most kCardsInView cards decide the fit; any more are reached by scrolling.
    const int inView = static_cast<int>(std::min<std::size_t>(count, kCardsInView));
    const float scale = fitCards(card, inView, frame.size, _scale);
    for (std::size_t i = 0; i < count; ++i)
        getItemByIndex(i)->setScale(scale);
    // Each cell is one scaled card plus kCardGap.
    const Size cell(card.width * scale + kCardGap, card.height * scale);
    // The cards in view sit in the frame's middle; the rest scroll in.
    const float inset = (frame.size.width - cell.width * static_cast<float>(inView)) * 0.5f;
    const Vec2 start(frame.origin.x + inset, frame.origin.y + (frame.size.height - cell.height) * 0.5f);
    // The scrolling content spans every cell plus the inset at both ends.
    layOutCardStrip(*this, start, cell, frame,
                    Size(cell.width * static_cast<float>(count) + 2.0f * inset, cell.height));
}

IntrusivePtr<MenuItem> Laboratory::createItem(const std::string& tower) {
    const IntrusivePtr<Node> loaded = xmlLoader::load_node(kCardLayout);
    IntrusivePtr<MenuItem> card(dynamic_cast<MenuItem*>(loaded.ptr()));
    ENGINE_ASSERT_MSG(card, (std::string(kCardLayout) + " is no menu item").c_str());
    // selectItem and resetOtherItems match cards by this name.
    card->setName(tower);
    card->setCallback([this, tower](Ref* sender) { cb_select(sender, tower); });

    Node* conteiner = required(card.ptr(), "conteiner");
    Node* info = required(conteiner, "info");
    Node* main = required(conteiner, "main");
    Node* menu = required(main, "menu");
    Node* confirmMenu = required(main, "menu_confirm");
    Node* buy = required(menu, "buy");
    Node* confirm = required(confirmMenu, "confirm");
    Node* cancel = required(confirmMenu, "cancel");
    Node* text = required(info, "text");
    Node* indicator = main->getChildByName("indicator");
    // The indicator is optional, but when present it must have a caption.
    if (indicator) required(indicator, "caption");

    // Cascading lets the card's opacity and colour reach these subtrees; a missing indicator is
    // skipped.
    for (Node* node : {conteiner, main, indicator}) {
        if (!node) continue;
        node->setCascadeOpacityEnabled(true);
        node->setCascadeColorEnabled(true);
    }
    setText(conteiner->getChildByName("name"), Language::shared()->string(tower + "_name"));
    if (auto* icon2 = dynamic_cast<Sprite*>(conteiner->getChildByName("icon2")))
        icon2->setTexture("images/laboratory/icon_" + tower + ".png");
    Node* infoMenu = conteiner->getChildByName("menu_info");
    if (infoMenu) setCallback(infoMenu->getChildByName("info"), [this, tower](Ref* s) { cb_info(s, tower); });
    // The buy, confirm and cancel items also carry the tower's name. updateCost reaches the buy
    // item's cost label through that name in its path.
    buy->setName(tower);
    setCallback(buy, [this, tower](Ref* sender) { cb_upgrade(sender, tower); });
    confirm->setName(tower);
    setCallback(confirm, [this, tower](Ref* sender) { cb_confirm(sender, tower); });
    cancel->setName(tower);
    setCallback(cancel, [this, tower](Ref* sender) { cb_cancel(sender, tower); });
    setText(text, Language::shared()->string(qkTowersInfo::shared()->desc(tower)));

    // Level 0 means locked: the card and its menus are disabled and dimmed, the main face is
    // hidden and the padlock is shown.
    if (labLevel(tower) == 0) {
        Node* locked = conteiner->getChildByName("icon_locked");
        ENGINE_ASSERT_MSG(locked, (std::string(kCardLayout) + " has no \"icon_locked\"").c_str());
        card->setEnabled(false);
        card->setOpacity(kLockedOpacity);
        enableMenu(confirmMenu, false);
        enableMenu(menu, false);
        enableMenu(infoMenu, false);
        menu->setOpacity(kLockedOpacity);
        main->setVisible(false);
        locked->setVisible(true);
        // Layouts from before the padlock told why keep a silent one.
        if (Node* lock = locked->getChildByName("lock")) {
            Node* reason = required(locked, "reason");
            Node* told = required(reason, "text");
            // The card fades while locked; what its padlock tells is read on
            // it, so the fading stops at the reason.
            reason->setCascadeOpacityEnabled(false);
            // The reason text is fetched at tap time, so it reflects the tower's state when the
            // padlock is pressed.
            setCallback(lock, [reason, told, tower](Ref*) {
                setText(told, towerLockReason(tower));
                reason->setVisible(true);
            });
        }
    }
    return card;
}

Node* Laboratory::mainFace(const std::string& tower) const {
    MenuItem* card = getCard(tower);
    Node* conteiner = card ? card->getChildByName("conteiner") : nullptr;
    return conteiner ? conteiner->getChildByName("main") : nullptr;
}

void Laboratory::updateIndicator(const std::string& tower, bool preview) {
    const int level = labLevel(tower);
    // A preview shows one level more, capped: level 2 previews 3, and level 5 stays at 5.
    const int shown = preview ? std::min(level + 1, kTopLevel) : level;
    Node* main = mainFace(tower);
    Node* indicator = main ? main->getChildByName("indicator") : nullptr;
    if (!indicator) return;
    for (int i = 1; i <= kSegments; ++i) {
        if (Node* segment = indicator->getChildByName(toStr(i))) segment->setVisible(i <= shown);
    }
    Node* caption = indicator->getChildByName("caption");
    // Below level 1 the caption is blanked, and the top-level check below is never reached.
    if (shown < 1) {
        setText(caption, "");
        return;
    }
    setText(caption, Language::shared()->string("laboratory_tower_level") + toStr(shown));
    // At the top level, drawn at rest, neither the buy nor the confirm menu is left; a preview
    // never hides them.
    if (shown == kTopLevel && !preview) {
        main->getChildByName("menu")->setVisible(false);
        main->getChildByName("menu_confirm")->setVisible(false);
    }
}

void Laboratory::updateCost(const std::string& tower) {
    auto* card = dynamic_cast<NodeExt*>(getCard(tower));
    if (!card) return;
    // The price asked is always that of the next level, the saved level plus 1.
    const std::string price = toStr(
        static_cast<int>(qkTowersInfo::shared()->costLab(tower, static_cast<unsigned>(labLevel(tower) + 1))));
    setText(card->getChildByPath("conteiner/main/menu/" + tower + "/normal/cost"), price);
    setText(card->getChildByPath("conteiner/main/menu_confirm/cost"), price);
}

void Laboratory::updateStats(const std::string& tower, int delta) {
    Node* main = mainFace(tower);
    if (!main) return;
    // The saved level plus delta, never below 0; cb_upgrade passes 1 to preview the next level's
    // ratings.
    const auto level = static_cast<unsigned>(std::max(labLevel(tower) + delta, 0));
    const qkTowersInfo& info = *qkTowersInfo::shared();
    const Language& language = *Language::shared();
    using Rating = qkTowersInfo::Rating;
    for (const auto& [name, text, rating] : {std::tuple{"dmg", "laboratory_tower_attack", Rating::Damage},
                                             std::tuple{"rng", "laboratory_tower_range", Rating::Range},
                                             std::tuple{"spd", "laboratory_tower_speed", Rating::Speed}}) {
        setText(main->getChildByName(name),
                language.string(text) + withTenths(info.exactRating(tower, level, rating)));
    }
}

void Laboratory::updateIcon(const std::string& tower, int delta) {
    MenuItem* card = getCard(tower);
    Node* conteiner = card ? card->getChildByName("conteiner") : nullptr;
    auto* icon = dynamic_cast<Sprite*>(conteiner ? conteiner->getChildByName("icon") : nullptr);
    if (!icon) return;
    // Clamped to 1 through kTopLevel: a locked tower shows the level 1 image, and a preview from
    // level 5 stays on image 5.
    const int level = std::clamp(labLevel(tower) + delta, 1, kTopLevel);
    icon->setTexture("images/laboratory/icons/" + tower + toStr(level) + ".png");
}

void Laboratory::selectItem(const std::string& tower) {
    // Every other card is first redrawn at rest, which drops any preview or open info page on it.
    resetOtherItems(tower);
    for (std::size_t i = 0; i < getItemsCount(); ++i) {
        MenuItem* card = getItemByIndex(i);
        // An empty name restores full opacity to all cards; otherwise only the named card stays at
        // 255.
        card->setOpacity(tower.empty() || card->getName() == tower ? 255 : kDimmedOpacity);
    }
}

void Laboratory::resetOtherItems(const std::string& tower) {
    for (std::size_t i = 0; i < getItemsCount(); ++i) {
        const std::string name = getItemByIndex(i)->getName();
        if (name == tower) continue;
        showConfirmMenu(name, false);
        switchInfoBox(name, true);
        updateStats(name, 0);
        updateIcon(name, 0);
        updateIndicator(name, false);
    }
}

void Laboratory::showConfirmMenu(const std::string& tower, bool show) {
    MenuItem* item = getCard(tower);
    ENGINE_ASSERT_MSG(item, "item");
    Node* main = mainFace(tower);
    if (!main) return;
    // The buy menu stays hidden at the top level even when the confirm menu closes.
    main->getChildByName("menu")->setVisible(!show && labLevel(tower) != kTopLevel);
    main->getChildByName("menu_confirm")->setVisible(show);
}

void Laboratory::switchInfoBox(const std::string& tower, bool forceMain) {
    MenuItem* item = getCard(tower);
    ENGINE_ASSERT_MSG(item, "item");
    // Locked cards have no info toggle, and their main face stays hidden.
    if (labLevel(tower) < 1) return;
    Node* conteiner = item->getChildByName("conteiner");
    Node* info = conteiner->getChildByName("info");
    // forceMain always returns to the main face; otherwise the two faces swap.
    const bool showInfo = forceMain ? false : !info->isVisible();
    info->setVisible(showInfo);
    conteiner->getChildByName("main")->setVisible(!showInfo);
}

void Laboratory::cb_select(Ref*, const std::string& tower) {
    selectItem(tower);
}

void Laboratory::cb_info(Ref* sender, const std::string& tower) {
    selectItem(tower);
    ENGINE_ASSERT_MSG(dynamic_cast<MenuItem*>(sender), "item");
    switchInfoBox(tower, false);
}

void Laboratory::cb_upgrade(Ref*, const std::string& tower) {
    selectItem(tower);
    // The preview draws the next level's ratings, icon and indicator while confirmation is
    // pending. Cancel, or selecting another card, redraws it at rest.
    showConfirmMenu(tower, true);
    updateStats(tower, 1);
    updateIcon(tower, 1);
    updateIndicator(tower, true);
    TutorialManager::shared()->dispatch("lab_clickupgrade");
}

void Laboratory::cb_confirm(Ref*, const std::string& tower) {
    // The same next-level price that the card displays.
    const auto price =
        static_cast<int>(qkTowersInfo::shared()->costLab(tower, static_cast<unsigned>(labLevel(tower) + 1)));
    ScoreCounter& counters = *ScoreCounter::shared();
    if (counters.get(ScoreCounter::kGold) < price) {
        // When the notice is handled, the lab closes. When it is not, control falls through to
        // redraw ratings and icon at the saved level.
        if (TutorialManager::shared()->dispatch("lab_haventgold")) {
            cb_close(this);
            return;
        }
    } else {
        selectItem("");
        showConfirmMenu(tower, false);
        // The level is saved before the gold is taken. raiseTowerLevel redraws the indicator and
        // the cost from the new saved level.
        raiseTowerLevel(tower);
        // With an empty name, every card is redrawn at rest, this one included.
        resetOtherItems("");
        counters.subtract(ScoreCounter::kGold, price, true);
        AudioEngine::shared()->playEffect(kSoundUpgrade01);
    }
    // Redraws from the saved level, which after a purchase is the new one.
    updateStats(tower, 0);
    updateIcon(tower, 0);
    TutorialManager::shared()->dispatch("lab_clickconfirm");
}

void Laboratory::raiseTowerLevel(const std::string& tower) {
    UserData::shared()->tower_upgradeLevel(tower, std::min(labLevel(tower) + 1, kTopLevel));
    updateIndicator(tower, false);
    updateCost(tower);
}

void Laboratory::cb_cancel(Ref*, const std::string& tower) {
    selectItem("");
    showConfirmMenu(tower, false);
    resetOtherItems("");
    updateIndicator(tower, false);
}

void Laboratory::cb_close(Ref*) {
    disappear();
    // Removal waits the slide's length, so the disappear move finishes first.
    runAction(Sequence::createWithTwoActions(DelayTime::create(kSlide), CallFunc::create([this] {
                                                 // Keeps the object alive through its own removal
                                                 // inside this callback.
                                                 const IntrusivePtr<Laboratory> keep(this);
                                                 removeFromParent();
                                             })));
}

void Laboratory::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) cb_close(this);
}

void Laboratory::appear() {
    // The design height is read once per function and reused by every panel afterwards.
    static const float height = designSize().height;
    // The panel starts one screen height below its rest position and eases up into place.
    setPosition(Vec2(_restPosition.x, _restPosition.y - height));
    runAction(EaseBackOut::create(MoveTo::create(kSlide, _restPosition)));
    AudioEngine::shared()->playEffect(kSoundShopOpen);
}

void Laboratory::disappear() {
    static const float height = designSize().height;
    runAction(EaseBackIn::create(MoveTo::create(kSlide, Vec2(_restPosition.x, _restPosition.y - height))));
    AudioEngine::shared()->playEffect(kSoundShopClose);
}

}  // namespace engine
