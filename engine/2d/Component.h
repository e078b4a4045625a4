// A named piece of behaviour that a node carries and updates every frame.
//
// The node's component container sets the owner, calls `onAdd` when the
// component joins and `onRemove` when it leaves, and calls `update` from the
// owner's per-frame update. Subclasses override the hooks.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    // Returns an autoreleased component, or null when `init` fails.
    static Component* create();

    ~Component() override;

    virtual bool init();

    // Called by the container after the component was added to a node.
    virtual void onAdd();
    // Called by the container before the component leaves its node.
    virtual void onRemove();
    virtual void update(float delta);

    const std::string& getName() const { return _name; }
    // Set the name before adding: the container files the component under it.
    void setName(const std::string& name) { _name = name; }

    // The node that holds the component; not retained, null while unattached.
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component();

    Node* _owner = nullptr;
    std::string _name;
};

}  // namespace engine
