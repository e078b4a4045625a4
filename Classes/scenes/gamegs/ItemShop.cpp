/*
 * Bonus-item shop strip that slides up over the screen. init loads the layout, fits "bg" to the
 * design width, builds one card for each entry of kItems from the card layout and lays them out in
 * a row, then wires the close button. Each card's buy and info buttons, and a tap on the card
 * itself, call cb_buy or cb_info with the item's name; the card is later found again by that name.
 * A purchase adds one to the saved stock, refreshes the card's owned count, takes the gold and
 * flies a copy of the icon. Prices are read anew from bonusitems.xml on every lookup. appear adds
 * the score strip only when the scene has none, and cb_close removes it only in that case before
 * the shop slides away and removes itself.
 */
#include "Classes/scenes/gamegs/ItemShop.h"

#include <pugixml.hpp>

#include <cstdio>

#include "Classes/scenes/CardStrip.h"
#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/ScoreLayer.h"
#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/2d/ActionComposite.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionTransform.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/Constants.h"
#include "qk/DataFault.h"
#include "qk/Language.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

constexpr char kLayout[] = "ini/itemshop/itemshop.xml";
constexpr char kItemLayout[] = "ini/itemshop/item.xml";
constexpr char kFlyLayout[] = "ini/itemshop/itemfly.xml";
constexpr char kPrices[] = "ini/bonusitems.xml";
constexpr char kScoreLayerName[] = "scorelayer";
constexpr char kIconsDir[] = "images/itemshop/";

// The cards in the strip's order, with the stock number each is saved under.
struct Item {
    const char* name;
    int stock;
};
// Both the strip's order and each card's stock number come from this table, and the stock number
// is the key UserData keeps the owned count under.
constexpr Item kItems[] = {{"bonusitem_dynamit", 3}, {"bonusitem_ice", 2}, {"bonusitem_laser", 1}};

// Opening and closing each slide for 0.5 s.
constexpr float kSlide = 0.5f;
// The cards' row starts on the strip's inner bottom, this far below the
// shop's rest point; the top of the strip's frame is this far above it,
// room for the close button standing on the border (background points).
constexpr float kRowBottom = 275.0f;
constexpr float kStripTop = 189.0f;
// The close button sits 35 points in from the screen's right edge.
constexpr float kCloseInset = 35.0f;
// Above everything of the screen, the score strip included.
constexpr int kFlyZOrder = 9999;
constexpr int kStripZOrder = 999;

Size designSize() {
    return Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
}

int stockNumber(const std::string& item) {
    for (const Item& entry : kItems) {
        if (item == entry.name) return entry.stock;
    }
    // An unknown name asserts and falls back to stock number 0.
    ENGINE_ASSERT_MSG(false, ("no bonus item named [" + item + "]").c_str());
    return 0;
}

std::string twoDecimals(float value) {
    char text[32];
    // For example, 512 is written as "512.00", the text the fly layout's macros receive.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

void setLabel(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(node)) label->setString(text);
}

Node* child(Node* parent, const std::string& path) {
    // A null parent gives null, so lookup chains on a card with missing parts stay harmless.
    return parent ? getNodeByPath(parent, path) : nullptr;
}

}  // namespace

ItemShop::~ItemShop() = default;

// Worked through: a 2048x400 background at y 50 on a 1024x768 design gives scale 0.5 and rest
// (512, 112.5). The frame then starts at (-512, -112.5) and is 1024 wide and 112.5 + 94.5 = 207
// high.
ItemShop::Fit ItemShop::fit(const Size& background, float backgroundY, const Size& design) {
    Fit fit;
    const float height = background.height + backgroundY;
    // Wider or narrower, the strip spans the design area exactly: its side
    // borders stay on the screen.
    if (background.width > 0.0f) fit.scale = design.width / background.width;
    // The strip's bottom border rests on the screen's bottom edge.
    fit.rest = Vec2(design.width * 0.5f, height * 0.5f * fit.scale);
    // The frame is in the shop's own points, which are not scaled: from
    // the screen's left edge to its right and from its bottom edge, so
    // neither the strip's borders nor the close button are clipped.
    fit.frame = Rect(-fit.rest.x, -fit.rest.y, design.width, fit.rest.y + kStripTop * fit.scale);
    return fit;
}

// A row narrower than the design is centred. For example, start -512, a 600-wide row and a
// 1024-wide design give -512 + 212 = -300. A wider row starts at the frame's left edge.
float ItemShop::centredStartX(float startX, float cardsWidth, float designWidth) {
    return cardsWidth < designWidth ? startX + (designWidth - cardsWidth) * 0.5f : startX;
}

bool ItemShop::init() {
    if (!ScrollMenu::init() || !NodeExt::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The layout must load before any of its children are looked up.
    NodeExt::load(kLayout);

    const Size design = designSize();
    // Without "bg", the frame is the whole design area and the position is left as it was.
    Rect frame(0.0f, 0.0f, design.width, design.height);
    if (Node* bg = getChildByName("bg")) {
        const Fit shown = fit(bg->getContentSize(), bg->getPositionY(), design);
        _scale = shown.scale;
        bg->setScale(_scale);
        _restPosition = shown.rest;
        frame = shown.frame;
        setPosition(_restPosition);
    }

    Size cards;
    Size cell;
    for (const Item& entry : kItems) {
        const IntrusivePtr<MenuItem> card = createItem(entry.name);
        addItem(card.ptr());
        card->setScale(_scale);
        // Every card is assumed to be the same size: `cell` ends up as the last card's scaled
        // size, and `cards` holds the summed width and that card's height.
        cell = Size(card->getContentSize().width * _scale, card->getContentSize().height * _scale);
        cards.width += cell.width;
        cards.height = cell.height;
    }
    // The row's top-left start is centred horizontally and placed 275 background points below the
    // rest point, scaled with the strip.
    layOutCardStrip(*this,
                    Vec2(centredStartX(frame.getMinX(), cards.width, design.width), -kRowBottom * _scale),
                    cell, frame, cards);

    // The title is written on the background's ribbon: it shrinks and moves
    // with it.
    if (Node* title = getChildByName("title")) {
        title->setScale(title->getScale() * _scale);
        title->setPosition(title->getPosition() * _scale);
    }
    if (Node* menu = getChildByName("menu")) {
        auto* close = dynamic_cast<MenuItem*>(menu->getChildByName("close"));
        ENGINE_ASSERT_MSG(close, "ini/itemshop/itemshop.xml: \"menu\" holds no menu item \"close\"");
        setMenuItemCallback(close, [this](Ref* sender) { cb_close(sender); });
        close->setScale(_scale);
        // The shop sits centred on the screen, so half the design width minus the inset puts the
        // button 35 points in from the right edge.
        close->setPosition(Vec2(design.width * 0.5f - kCloseInset, close->getPositionY() * _scale));
    }
    setKeyboardEnabled(true);
    appear();
    return true;
}

IntrusivePtr<MenuItem> ItemShop::createItem(const std::string& item) {
    const IntrusivePtr<MenuItem> card = xmlLoader::load_node<MenuItem>(kItemLayout);
    ENGINE_ASSERT_MSG(card, "ini/itemshop/item.xml: a card's root must be a menu item");
    // The item's name becomes the card's name, which is how getItemByName finds the card later.
    card->setName(item);
    // A tap on the card off its own buttons buys as well.
    setMenuItemCallback(card.ptr(), [this, item](Ref* sender) { cb_buy(sender, item); });

    Node* conteiner = card->getChildByName("conteiner");
    ENGINE_ASSERT_MSG(conteiner, "ini/itemshop/item.xml: a card needs its \"conteiner\"");
    Node* main = conteiner->getChildByName("main");
    Node* info = conteiner->getChildByName("info");
    setLabel(conteiner->getChildByName("name"), Language::shared()->string(item + "_name"));
    setLabel(child(info, "text"), Language::shared()->string(item + "_desc"));
    // The icon's picture is images/itemshop/<item>.png.
    if (auto* icon = dynamic_cast<Sprite*>(child(main, "icon"))) icon->setTexture(kIconsDir + item + ".png");
    setLabel(child(main, "menu/buy/normal/cost"), toStr(getItemCost(item)));
    showOwned(card.ptr(), item);
    if (auto* flip = dynamic_cast<MenuItem*>(child(conteiner, "menu_info/info")))
        setMenuItemCallback(flip, [this, item](Ref* sender) { cb_info(sender, item); });
    if (auto* buy = dynamic_cast<MenuItem*>(child(main, "menu/buy")))
        setMenuItemCallback(buy, [this, item](Ref* sender) { cb_buy(sender, item); });
    return card;
}

void ItemShop::showOwned(Node* card, const std::string& item) {
    // The owned count is read from the save under the item's stock number.
    const int owned = UserData::shared()->bonusitem_count(stockNumber(item));
    setLabel(child(card, "conteiner/main/owned"),
             Language::shared()->string("itemshop_owned") + toStr(owned));
}

int ItemShop::getItemCost(const std::string& item) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(kPrices);
    pugi::xml_document doc;
    // When the price file fails to parse, every item costs 1. Otherwise readAmount is given 1 as
    // its fallback.
    if (!doc.load_string(text.c_str())) return 1;
    return readAmount(kPrices, doc.document_element().child(item.c_str()), "cost", 1);
}

void ItemShop::cb_buy(Ref*, const std::string& item) {
    const int cost = getItemCost(item);
    ScoreCounter* counters = ScoreCounter::shared();
    if (counters->get(ScoreCounter::kGold) < cost) {
        // When the tutorial answers the "not enough gold" event, the shop closes to make way for
        // it.
        if (TutorialManager::shared()->dispatch("itemshop_haventgold")) cb_close(nullptr);
        // Nothing was bought: the tutorials hear of no purchase.
        return;
    }
    // The stock is raised and the owned label refreshed before the gold is subtracted.
    UserData::shared()->bonusitem_add(stockNumber(item), 1);
    showOwned(getItemByName(item), item);
    counters->subtract(ScoreCounter::kGold, cost, true);
    AudioEngine::shared()->playEffect(kSoundBuying);
    flyItem(item);
    TutorialManager::shared()->dispatch("itemshop_buy");
}

void ItemShop::cb_info(Ref*, const std::string& item) {
    Node* conteiner = child(getItemByName(item), "conteiner");
    for (const char* face : {"main", "info"}) {
        // The card's info button flips the "main" and "info" faces by toggling each one's
        // visibility.
        if (Node* node = child(conteiner, face)) node->setVisible(!node->isVisible());
    }
}

void ItemShop::flyItem(const std::string& item) {
    Node* icon = child(getItemByName(item), "conteiner/main/icon");
    ENGINE_ASSERT_MSG(icon, "ini/itemshop/item.xml: a bought card flies from its \"main/icon\"");
    // The flight starts at the icon's lower-left corner, in screen coordinates.
    const Vec2 start = icon->convertToWorldSpace(Vec2(0.0f, 0.0f));
    const Size design = designSize();
    xmlLoader::set_macro("item", item);
    xmlLoader::set_macro("centerx", twoDecimals(design.width * 0.5f));
    xmlLoader::set_macro("centery", twoDecimals(design.height * 0.5f));
    xmlLoader::set_macro("right", twoDecimals(design.width));
    // The position macro reads like "100.00x200.00".
    xmlLoader::set_macro("position", twoDecimals(start.x) + "x" + twoDecimals(start.y));
    IntrusivePtr<Node> fly;
    if (FileUtils::getInstance()->isFileExist(kFlyLayout))
        fly = xmlLoader::load_node(kFlyLayout);
    else
        log("ItemShop: no %s; a purchase flies nothing", kFlyLayout);
    for (const char* macro : {"centerx", "centery", "right", "position"})
        xmlLoader::erase_macro(macro);
    // The flying icon goes on the shop's own scene, above the score strip.
    if (fly && getScene()) getScene()->addChild(fly.ptr(), kFlyZOrder);
}

void ItemShop::appear() {
    const float height = designSize().height;
    // The shop starts one screen height below its rest point and eases up to it with an overshoot.
    setPosition(Vec2(_restPosition.x, _restPosition.y - height));
    runAction(EaseBackOut::create(MoveTo::create(kSlide, _restPosition)));
    AudioEngine::shared()->playEffect(kSoundShopOpen);
    Scene* scene = Director::getInstance()->getRunningScene();
    // An existing strip is left alone, and _stripCreated records whether this shop added one, so
    // cb_close removes only its own.
    if (scene && !scene->getChildByName(kScoreLayerName)) {
        ScoreLayer::addOnce(scene, kScoreLayerName);
        _stripCreated = true;
    }
}

void ItemShop::cb_close(Ref*) {
    if (_stripCreated) {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (Node* strip = scene ? scene->getChildByName(kScoreLayerName) : nullptr) strip->removeFromParent();
    }
    const Vec2 away(_restPosition.x, _restPosition.y - designSize().height);
    // The shop slides a screen height down and then removes itself with cleanup.
    runAction(Sequence::createWithTwoActions(EaseBackIn::create(MoveTo::create(kSlide, away)),
                                             RemoveSelf::create(true)));
    AudioEngine::shared()->playEffect(kSoundShopClose);
}

void ItemShop::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    // The back key closes the shop.
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) cb_close(this);
}

}  // namespace engine
