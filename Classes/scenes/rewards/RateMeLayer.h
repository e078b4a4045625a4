// The rating request: asks the player to rate the game on its store page
// and pays 200 gold once for it. Layout "ini/ratemelayer.xml", buttons
// "rateme" and "close"; the flag is "award_for_rate".
#pragma once

#include "Classes/scenes/rewards/RewardDialog.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class RateMeLayer : public RewardDialog {
public:
    QK_CREATE_FUNC(RateMeLayer)

    static constexpr int kAward = 200;

    // Refused once the reward has been paid.
    bool init() override;

protected:
    RateMeLayer() = default;
};

}  // namespace engine
