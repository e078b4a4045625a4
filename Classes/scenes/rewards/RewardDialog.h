// A dialog that pays a one-time gold reward for visiting one of the game's
// pages: the rating request and the social-page invitation. Its layout has
// the event lists "onenter" (run when it is made), "showaward" (run when
// the reward is paid) and "onexit" (run by "close" and the back key); the
// dialog never removes itself, so "onexit" must, and a layout without it is
// refused rather than shown without a way out.
//
// The reward is paid once: the tap that opens the page pays it, runs
// "showaward", adds the gold, saves it and sets the save file's flag; a
// later tap only opens the page again. Once the flag is set the dialog can
// no longer be made. A page that does not open pays nothing and runs
// "pageunavailable" instead.
#pragma once

#include <string>

#include "qk/NodeExt.h"

namespace engine {

class RewardDialog : public LayerExt {
public:
    struct Reward {
        std::string layout;
        std::string flag;
        int gold = 0;
        // The callback name of the button that opens the page.
        std::string button;
        // True when the page opened.
        bool (*openPage)() = nullptr;
    };

    Callback get_callback_by_description(const std::string& name) override;
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    // Opens the page, and pays while the flag is unset and the page opened.
    void visitPage();

protected:
    RewardDialog() = default;
    // False, with a log line, when the layout gives no "onexit" list.
    bool init(const Reward& reward);
    static bool rewarded(const std::string& flag);

private:
    Reward _reward;
};

}  // namespace engine
