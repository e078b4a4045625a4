// The dialogs the world map opens over itself: the laboratory, the hero
// room, the rating request and the social-page reward (the item shop is
// the level's own, which the map pushes itself). Asking for one announces
// the request through the custom event kRequestEvent (its user data the
// Dialog) and gives the dialog, or none when it cannot be made (a reward
// already paid), which the map then does not push.
#pragma once

#include "engine/2d/Layer.h"
#include "qk/IntrusivePtr.h"

namespace engine::mapdialogs {

enum class Dialog { Laboratory, HeroRoom, RateMe, FacebookShare };

static constexpr const char* kRequestEvent = "map_dialog_request";

// The dialog, ready to be pushed; empty when it cannot be made.
IntrusivePtr<Layer> create(Dialog which);

}  // namespace engine::mapdialogs
