// Whether what a screen shows fits: every text's drawn box inside the frame
// it is written on, and every frame that holds a text inside the screen.
//
// A text's frame is the smallest of the pictures drawn before it that it is
// written on: its nearest ancestor drawn as a picture (a sprite with a
// texture, or a menu item, whose box is its button's), or, when smaller, a
// sibling of the text or of one of its ancestors, drawn before it, whose box
// holds the text's centre (a dialog's title over the dialog's background).
// No button other than the text's own overlaps it within that frame. A
// text with no such frame stands free and only has to be on the screen. A
// frame larger than the screen is a backdrop (the map): it is not held to
// the screen, and its texts are. No text or button on the screen is cut by
// the clip of a layer it lies in (a strip of cards).
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/Rect.h"

namespace screenfit {

// A text that does not fit, described for a person: its path, its text and
// by how much it runs out of what.
struct Misfit {
    std::string label;
    std::string message;
};

// The misfits of the running scene's visible texts on a screen of `screen`
// design points. `freeStanding` names texts (their paths from the scene)
// held only to the screen.
std::vector<Misfit> misfits(engine::Node* scene, const engine::Size& screen,
                            const std::vector<std::string>& freeStanding);

}  // namespace screenfit
