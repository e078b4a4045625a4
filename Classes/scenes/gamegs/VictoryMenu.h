// The dialog that closes every level: the victory or the defeat layout, the
// stars earned, the gold award counting up from 0, and two buttons, one that
// leaves the level and one that restarts it for its fuel cost. The level
// scene opens it once the board has recorded the result; the dialog records
// nothing itself. It puts a score strip over the running scene while it is
// open.
//
// Layouts "ini/gamescene/victory.xml" and "defeat.xml", every node optional:
// "menu" with the items "close" and "restart" (whose normal image holds the
// "cost" label, "restart_text" and "icon" of the restart face), "star0" to
// "star3" (the one of the result is shown), the label "score/value", and the
// event list "run", played once the dialog is built. Their root is named
// "win", which keeps the level scene from opening a second one.
#pragma once

#include "engine/2d/Node.h"
#include "engine/base/EventKeyboard.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class VictoryMenu : public Node, public NodeExt {
public:
    // The node name of the dialog, as its layouts give it.
    static constexpr const char* kName = "win";
    // The node name of its score strip on the running scene.
    static constexpr const char* kStripName = "scoreslayer";

    QK_CREATE_FUNC(VictoryMenu)

    // Shows the result: won or lost, the gold awarded, the stars (0 to 3).
    bool init(bool won, int award, int stars);

    // Leaves the level: the strip goes and the level scene is popped.
    void cb_close(Ref* sender);
    // With fuel for the level's cost: the strip and the dialog go and the
    // level starts again (which spends the fuel); otherwise the notice that
    // says why opens over the dialog.
    void cb_restart(Ref* sender);
    // The back key closes the dialog.
    void onKeyReleased(EventKeyboard::KeyCode key, Event* event);

protected:
    VictoryMenu() = default;

private:
    // The fuel a restart of the level in play costs.
    static int restartCost();
    // Never larger than the design area.
    void fitIntoScreen();
    void showRestartFace();
};

}  // namespace engine
