// The social-page invitation: asks the player to visit the game's page on a
// social network and pays 400 gold once for it. Layout
// "ini/facebook_share.xml", buttons "facebook_share" and "close"; the flag
// is "award_for_facebook_share". Once it is set, making the dialog opens
// the page instead and gives no dialog.
#pragma once

#include "Classes/scenes/rewards/RewardDialog.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class FacebookShare : public RewardDialog {
public:
    QK_CREATE_FUNC(FacebookShare)

    static constexpr int kAward = 400;

    bool init() override;

protected:
    FacebookShare() = default;
};

}  // namespace engine
