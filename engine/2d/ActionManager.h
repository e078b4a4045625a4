// The single owner of running actions. The Director makes one and steps it
// before every other per-frame update; every node runs its actions through it.
//
// Actions are filed per target node. Each node that has actions gets an entry
// (its actions in the order added, a paused flag, and one reference to the
// node, so that a node stays alive while it has actions); entries are stepped
// in the order they were created, and an entry is deleted as soon as it has no
// actions left.
//
// Actions may change the manager from inside their own step: stop themselves,
// their node's actions, other nodes' actions, or add new ones. A removed action
// finishes its step on a live object; an entry that loses its actions during
// its own turn is deleted only when the turn ends; new actions and entries are
// reached in the same pass.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;
struct RefArray;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Files the action under the target and starts it at once; it is first
    // stepped by the next `update`. A new entry takes the paused flag; an
    // existing one keeps its own. A null action is logged and ignored.
    void addAction(Action* action, Node* target, bool paused);

    // Nothing for a null target or one without actions.
    void removeAllActionsFromTarget(Node* target);
    // Drops the actions of every target (the Director's teardown).
    void removeAllActions();
    // Removes the action from the entry of its owner; nothing when it is not
    // filed there.
    void removeAction(Action* action);
    // Removes the first action of the target with that tag and owner; later
    // matches stay.
    void removeActionByTag(int tag, Node* target);
    // The first action of the target with that tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;

    // A paused target's actions are not stepped; nothing for a target without
    // actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every target that is not paused.
    void update(float dt);

private:
    struct Entry;

    using EntryList = std::list<Entry>;

    Entry* findEntry(const Node* target) const;
    void stepActions(Entry* entry, float dt);
    void deleteEntry(Entry* entry);
    void removeActionAtIndex(std::int64_t index, Entry* entry);
    void removeAllActionsFromEntry(Entry* entry);

    // Entries in creation order, found by target through the map. List
    // positions stay valid while other entries come and go.
    EntryList _entries;
    std::unordered_map<const Node*, EntryList::iterator> _targets;

    Entry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    // The entry `update` visits next. Deleting it moves the walk on, so the
    // release of a node at the end of its turn may take any other entry with
    // it.
    EntryList::iterator _nextTarget;
};

}  // namespace engine
