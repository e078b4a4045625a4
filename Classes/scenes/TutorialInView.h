// Keeps a hint that stands on the map in view while the map moves under it
// (the opening flight, the player's drag). The window stands on what it
// points at and moves with it; its children fall into two sets:
// - the panel: the named children, moved as one piece. It stands where the
//   layout puts it while it is whole on the screen there, clear of the
//   pointer, of the level's buttons and of the hero and his flag; otherwise
//   at that place mirrored through the window's origin (above for below,
//   right for left), or at one of these slid sideways just past the hero or
//   his flag; failing that, clear of the buttons alone; when no such place
//   is on the screen, it moves in from its own place by the least that
//   makes it whole.
// - the pointer: every other child, left where the layout puts it while it
//   is whole on the screen there, otherwise turned over to the other side
//   of the window's origin when it fits there (a pointer above a slot by the
//   screen's top edge points at it from below).
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

class TutorialInView {
public:
    // Takes the children's places as the layout left them. A name that is no
    // child of the window is logged and left out.
    TutorialInView(Node& window, const std::vector<std::string>& panel);

    // Places the panel and the pointer for where the window stands now.
    void place();

private:
    void turnPointer();

    Node& _window;
    std::vector<Node*> _panel;
    std::vector<Node*> _pointer;
    // The pointer's parts' heights as the layout placed them.
    std::vector<float> _pointerPlaces;
    Rect _panelHome;
    Rect _pointerHome;
    Vec2 _panelShift;
    bool _pointerTurned = false;
};

}  // namespace engine
