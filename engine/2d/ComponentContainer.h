// The components of one node, filed by name.
//
// A node creates its container on the first `addComponent` and keeps it for
// its life. Components are retained while filed. The map itself is created
// on the first `add`, so a node that never held a component pays nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    virtual ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // Null when there is no component of that name.
    virtual Component* get(const std::string& name) const;
    // False, leaving the present one in place, when the name is taken.
    virtual bool add(Component* component);
    // False when there is no such component.
    virtual bool remove(const std::string& name);
    virtual bool remove(Component* component);
    // Removes every component and the owner's per-frame update.
    virtual void removeAll();
    // Updates every component; components may be added or removed meanwhile.
    virtual void visit(float delta);

    bool isEmpty() const;

private:
    using Map = std::unordered_map<std::string, Component*>;

    // Calls the leaving hook, then forgets and releases the component.
    void detach(Map::iterator it);

    std::unique_ptr<Map> _components;
    Node* _owner;
    // The components being updated by `visit`, kept to avoid reallocating.
    std::vector<Component*> _visiting;
};

}  // namespace engine
