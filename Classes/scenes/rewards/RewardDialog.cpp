/*
 * Builds a reward dialog from its layout and wires the page button, "close" and the back key.
 * visitPage opens the page and pays the gold only while the save file's flag is unset.
 */
#include "Classes/scenes/rewards/RewardDialog.h"

#include "Classes/support/ScoreCounter.h"
#include "Classes/support/UserData.h"
#include "engine/base/Log.h"

namespace engine {

bool RewardDialog::init(const Reward& reward) {
    if (!LayerExt::init() || !NodeExt::init()) return false;
    _reward = reward;
    NodeExt::load(reward.layout);
    // The check follows the load, since "onexit" has to come from the layout.
    if (_events.count("onexit") == 0) {
        log("engine: %s gives no \"onexit\" list; the dialog could never close and is not shown",
            reward.layout.c_str());
        return false;
    }
    setKeyboardEnabled(true);
    runEvent("onenter");
    return true;
}

bool RewardDialog::rewarded(const std::string& flag) {
    // An unset flag reads as false, so a fresh save counts as unpaid.
    return UserData::shared()->get(flag, false);
}

NodeExt::Callback RewardDialog::get_callback_by_description(const std::string& name) {
    if (name == _reward.button) return [this](Ref*) { visitPage(); };
    if (name == "close") return [this](Ref*) { runEvent("onexit"); };
    // Any other callback name gets a callback that does nothing.
    return [](Ref*) {};
}

void RewardDialog::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (keyCode == EventKeyboard::KeyCode::KEY_BACK) runEvent("onexit");
}

void RewardDialog::visitPage() {
    // A page the player never saw earns nothing: the offer stays for a
    // later try, and the dialog says why nothing happened.
    if (!_reward.openPage()) {
        runEvent("pageunavailable");
        return;
    }
    // Tested after opening, so a repeat tap still opens the page but never pays twice.
    if (rewarded(_reward.flag)) return;
    runEvent("showaward");
    ScoreCounter::shared()->add(ScoreCounter::kGold, _reward.gold, true);
    UserData::shared()->write(_reward.flag, true);
}

}  // namespace engine
