/*
 * Default behaviour of the action base: a description built from the tag, no clone or reverse,
 * finished at once, and start and stop that set or clear the target.
 */
#include "engine/2d/Action.h"

#include "engine/base/StringUtils.h"

namespace engine {

std::string Action::getDescription() const {
    return StringUtils::format("<Action | Tag = %d", _tag);
}

Action* Action::clone() const {
    return nullptr;
}

Action* Action::reverse() const {
    return nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _owner = _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine
