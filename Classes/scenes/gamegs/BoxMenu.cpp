/*
 * Runs the in-level box of three bonus items as a state machine with three states: closed, open,
 * and waiting with an item chosen. Taps on the layout's buttons push events into the machine, and
 * state changes run the layout's event lists. While an item is chosen, a touch the menu does not
 * take places that item on the map. Each item's stock comes from the save file and sets its count
 * label and whether its button is enabled. Opening, closing, choosing and placing are each
 * reported to the tutorial manager.
 */
#include "Classes/scenes/gamegs/BoxMenu.h"

#include "Classes/scenes/Tutorial.h"
#include "Classes/scenes/TutorialManager.h"
#include "Classes/scenes/gamegs/GameGS.h"
#include "Classes/scenes/gamegs/ItemShop.h"
#include "Classes/support/UserData.h"
#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/base/Assert.h"
#include "engine/base/Touch.h"
#include "qk/Common.h"
#include "qk/SmartScene.h"

namespace engine {

namespace {

// Items are numbered 1 to 3, matching the layout's children "item1" to "item3" and the save file's
// bonus item numbers.
constexpr int kItems = 3;

// The result is ignored: the box reacts to its own events whether or not a tutorial took them.
void dispatch(const char* event) {
    TutorialManager::shared()->dispatch(event);
}

// The level in play has been decided: the box is done with.
bool levelFinished() {
    GameGS* game = GameGS::getInstance();
    return game && game->getGameBoard().isFinished();
}

}  // namespace

BoxMenu::~BoxMenu() = default;

std::string BoxMenu::unitName(int item) {
    switch (item) {
        case 1:
            return "bonusitem_laser";
        case 2:
            return "bonusitem_ice";
        case 3:
            return "bonusitem_dynamit";
        default:
            // Any number outside 1 to 3 stops the program here; without asserts, an empty name is
            // returned.
            ENGINE_ASSERT_MSG(false, "no bonus item of that number");
            return {};
    }
}

bool BoxMenu::init(const std::string& path) {
    if (!Menu::init()) return false;
    _layout = path;
    setPosition(Vec2(0.0f, 0.0f));
    buildMachine();
    NodeExt::load(path);
    // Needs the loaded layout, since it asserts that every item button and its "count" label
    // exist.
    refreshItems();
    return true;
}

void BoxMenu::buildMachine() {
    add_state(kClose, [this] {
        runEvent("close");
        dispatch("boxmenu_did_close");
    });
    // Leaving the closed state is the only way into the open state, so "open" runs once per
    // opening and not when an item is released.
    state(kClose).add_leave_callback([this] {
        runEvent("open");
        dispatch("boxmenu_did_open");
    });
    add_state(kOpen, [this] {
        runEvent("open2");
        // Entering the open state, including the return after a release, drops the choice.
        _selectedItem = 0;
    });
    add_state(kWait, [this] {
        // The waiting state is entered only through kEventItemChosen, which chooseItem sends after
        // setting the choice.
        ENGINE_ASSERT(_selectedItem != 0);
        runEvent("item" + toStr(_selectedItem));
    });
    for (const int event : {kEventClose, kEventOpen, kEventItemChosen, kEventItemReleased})
        add_event(event);
    state(kClose).add_transition(kEventOpen, kOpen);
    state(kOpen).add_transition(kEventClose, kClose);
    state(kWait).add_transition(kEventClose, kClose);
    state(kOpen).add_transition(kEventItemChosen, kWait);
    state(kWait).add_transition(kEventItemReleased, kOpen);
    set_state(kClose);
}

// Returns -1 before any state is set.
int BoxMenu::currentState() const {
    const FiniteState::State* current = current_state();
    return current ? current->get_name() : -1;
}

void BoxMenu::push(int event) {
    push_event(event);
    process_events();
}

void BoxMenu::onEnter() {
    Menu::onEnter();
    refreshItems();
}

bool BoxMenu::autoclose() {
    const auto it = _params.find("autoclose");
    return it != _params.end() && strToBool(it->second);
}

NodeExt::Callback BoxMenu::get_callback_by_description(const std::string& name) {
    if (name == "close") return [this](Ref*) { push(kEventClose); };
    if (name == "open")
        return [this](Ref*) {
            // Taps on the box are ignored once the level is decided.
            if (!levelFinished()) push(kEventOpen);
        };
    for (int item = 1; item <= kItems; ++item) {
        if (name == "item" + toStr(item)) return [this, item](Ref*) { chooseItem(item); };
    }
    if (name == "itemshop") return [this](Ref*) { openShop(); };
    return {};
}

void BoxMenu::chooseItem(int item) {
    if (levelFinished()) return;
    // Tapping the chosen item again releases it.
    if (item == _selectedItem) {
        push_event(kEventItemReleased);
    } else {
        _selectedItem = item;
        push_event(kEventItemChosen);
        dispatch("boxmenu_item_did_selected");
    }
    process_events();
}

bool BoxMenu::disarm() {
    if (currentState() != kWait) return false;
    push(kEventItemReleased);
    return true;
}

bool BoxMenu::onTouchBegan(Touch* touch, Event* event) {
    switch (currentState()) {
        case kWait: {
            if (Menu::onTouchBegan(touch, event)) return true;
            if (!levelFinished() && createItem(touch->getLocation())) {
                // The touch is not claimed either way. After a placement, the box closes when the
                // layout asks for "autoclose"; otherwise it goes back to open.
                push(autoclose() ? kEventClose : kEventItemReleased);
                dispatch("boxmenu_item_did_created");
            }
            return false;
        }
        case kOpen: {
            const bool claimed = Menu::onTouchBegan(touch, event);
            // A touch outside the buttons closes an "autoclose" box and passes on unclaimed.
            if (!claimed && autoclose()) {
                push(kEventClose);
                return false;
            }
            return claimed;
        }
        default:
            return Menu::onTouchBegan(touch, event);
    }
}

bool BoxMenu::createItem(const Vec2& point) {
    ENGINE_ASSERT(_selectedItem != 0);
    GameGS* game = GameGS::getInstance();
    if (!game) return false;
    // The touch is in screen space; the board places units in the main layer's space.
    const Vec2 onMap = game->getMainLayer()->convertToNodeSpace(point);
    if (!game->getGameBoard().createUnitAtPoint(onMap, unitName(_selectedItem))) {
        // A failed placement keeps the item chosen and its stock untouched.
        game->showPlacementFailed(point);
        return false;
    }
    UserData::shared()->bonusitem_sub(_selectedItem, 1);
    refreshItems();
    return true;
}

void BoxMenu::openShop() {
    if (levelFinished()) return;
    IntrusivePtr<ItemShop> shop = ItemShop::create();
    if (!shop) return;
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    ENGINE_ASSERT_MSG(scene, "the box lives in a layered scene");
    scene->pushLayer(shop.ptr(), true);
}

void BoxMenu::refreshItems() {
    for (int item = 1; item <= kItems; ++item) {
        const std::string name = "item" + toStr(item);
        auto* menuItem = dynamic_cast<MenuItem*>(getChildByName(name));
        ENGINE_ASSERT_MSG(menuItem, (_layout + " has no menu item [" + name + "]").c_str());
        auto* count = dynamic_cast<Label*>(menuItem->getChildByName("count"));
        ENGINE_ASSERT_MSG(count, (_layout + ": item [" + name + "] has no label [count]").c_str());
        const int stock = UserData::shared()->bonusitem_count(item);
        count->setString(toStr(stock));
        // An item with no stock left cannot be chosen.
        menuItem->setEnabled(stock > 0);
    }
}

}  // namespace engine
