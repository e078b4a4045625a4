// The HUD counters at the top left of a level: lives, gear (the level's
// money) and waves, each a label beside its icon. The node hangs from the
// top edge (the level scene puts it at the design area's top left), so its
// children sit at negative heights. It follows the lives and gear counters
// itself; the scene refreshes the waves.
#pragma once

#include <map>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class ScoresNode : public Node {
public:
    // The tags of the running count and of the lives' pulse.
    static constexpr int kCountTag = 1;
    static constexpr int kPulseTag = 18;

    QK_CREATE_FUNC(ScoresNode)
    ~ScoresNode() override;

    bool init() override;

    // The gear counts to the counter's value (0 below 1) from what it shows.
    void onGearChanged();
    // The lives show the counter's value (0 below 1) and pulse, once at a
    // time.
    void onLivesChanged();
    // "<wave started>/<waves>" of the wave generator.
    void updateWaves();

    Label* getLivesLabel() const { return _lives.ptr(); }
    Label* getGearLabel() const { return _gear.ptr(); }
    Label* getWavesLabel() const { return _waves.ptr(); }
    Sprite* getLivesIcon() const { return _livesIcon.ptr(); }

protected:
    ScoresNode() = default;

private:
    IntrusivePtr<Label> _lives;
    IntrusivePtr<Label> _gear;
    IntrusivePtr<Label> _waves;
    IntrusivePtr<Sprite> _livesIcon;
    // The last value each counter was shown at, by counter number.
    std::map<int, int> _shown;
};

}  // namespace engine
