/*
 * Instant actions apply themselves once, through `update`, whenever they are stepped. The frame
 * time is ignored and progress is always 1. Show and Hide reverse into each other, while
 * RemoveSelf and CallFunc reverse into a copy of themselves. Each does nothing when it has no
 * target or an empty callable.
 */
#include "engine/2d/ActionInstant.h"

#include "engine/2d/Node.h"
#include "engine/2d/internal/Autoreleased.h"

namespace engine {

void ActionInstant::step(float) {
    // This single update is all a step does, so repeated steps apply the action again.
    update(1.0f);
}

Show* Show::create() {
    return autoreleased(new Show());
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const {
    return create(_cleanup);
}

void RemoveSelf::update(float) {
    // The cleanup flag is passed straight to the node.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

CallFunc* CallFunc::clone() const {
    // The by-value parameter makes the clone hold its own copy of the callable.
    return create(_function);
}

CallFunc* CallFunc::reverse() const {
    return create(_function);
}

void CallFunc::update(float) {
    execute();
}

void CallFunc::execute() {
    if (_function) _function();
}

}  // namespace engine
