/*
 * Gives the default component: create runs init, deletes on failure and otherwise autoreleases,
 * and every hook is empty.
 */
#include "engine/2d/Component.h"

namespace engine {

Component* Component::create() {
    auto* component = new Component();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

Component::Component() = default;

Component::~Component() = default;

bool Component::init() {
    return true;
}

void Component::onAdd() {}

void Component::onRemove() {}

void Component::update(float) {}

}  // namespace engine
