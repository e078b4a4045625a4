/*
 * Files components in a map keyed by name that is created lazily; the container holds one retain
 * per filed component and sets its owner. add and remove pair the joining and leaving hooks with
 * owner and reference changes, and detach is the shared leaving path. visit takes a retained
 * snapshot in _visiting, so updates may add or remove components while the loop runs.
 */
#include "engine/2d/ComponentContainer.h"

#include "engine/2d/Component.h"
#include "engine/2d/Node.h"

namespace engine {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() {
    if (!_components) return;
    for (auto& entry : *_components)
        entry.second->release();
}

Component* ComponentContainer::get(const std::string& name) const {
    if (!_components) return nullptr;
    auto it = _components->find(name);
    return it == _components->end() ? nullptr : it->second;
}

bool ComponentContainer::add(Component* component) {
    if (!_components) {
        _components = std::make_unique<Map>();
        _components->max_load_factor(1.0f);
    }
    // A taken name returns before any retain or owner change, so the rejected component is left
    // untouched.
    if (_components->contains(component->getName())) return false;
    component->setOwner(_owner);
    component->retain();
    // The component is filed before onAdd runs, so the hook can already find it through get.
    _components->emplace(component->getName(), component);
    component->onAdd();
    return true;
}

void ComponentContainer::detach(Map::iterator it) {
    Component* component = it->second;
    // The hook may add or remove components: erase first so that the
    // iterator is not used after it.
    _components->erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
}

bool ComponentContainer::remove(const std::string& name) {
    if (!_components) return false;
    auto it = _components->find(name);
    if (it == _components->end()) return false;
    detach(it);
    return true;
}

bool ComponentContainer::remove(Component* component) {
    if (!_components) return false;
    // The map is keyed by name, so finding a component by pointer takes a linear scan.
    for (auto it = _components->begin(); it != _components->end(); ++it) {
        if (it->second == component) {
            detach(it);
            return true;
        }
    }
    return false;
}

void ComponentContainer::removeAll() {
    if (_components) {
        // Taken out whole so that hooks that touch the container see it empty.
        std::unique_ptr<Map> components = std::move(_components);
        for (auto& entry : *components) {
            entry.second->onRemove();
            entry.second->setOwner(nullptr);
        }
        // Releases run only after every hook, so no hook meets a component that has already been
        // freed.
        for (auto& entry : *components)
            entry.second->release();
    }
    // Runs even when no map exists.
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    // A non-empty _visiting means a visit is already running, and an update has called back in, so
    // the nested call does nothing.
    if (!_components || !_visiting.empty()) return;
    _visiting.reserve(_components->size());
    for (auto& entry : *_components) {
        entry.second->retain();
        _visiting.push_back(entry.second);
    }
    // The owner is retained so that an update removing the node keeps it alive until the loop
    // ends.
    _owner->retain();
    for (Component* component : _visiting) {
        // A component removed by an earlier one this frame is not updated.
        if (component->getOwner() == _owner) component->update(delta);
    }
    for (Component* component : _visiting)
        component->release();
    _visiting.clear();
    _owner->release();
}

bool ComponentContainer::isEmpty() const {
    return !_components || _components->empty();
}

}  // namespace engine
