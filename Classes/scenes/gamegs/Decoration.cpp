/*
 * Decoration sprite setup: init defers to Sprite, and setAction keeps the action and runs a clone
 * of it.
 */
#include "Classes/scenes/gamegs/Decoration.h"

#include <utility>

namespace engine {

bool Decoration::init() {
    return Sprite::init();
}

void Decoration::setAction(IntrusivePtr<Action> action) {
    _action = std::move(action);
    if (_action) runAction(_action->clone());
}

}  // namespace engine
