#include "engine/2d/ActionManager.h"

#include "engine/2d/Action.h"
#include "engine/2d/Node.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefArray.h"

namespace engine {

namespace {
// Most nodes run one to four actions at a time; the array doubles beyond that.
constexpr std::size_t kActionsPerEntry = 4;
}  // namespace

struct ActionManager::Entry {
    RefArray* actions;
    // Retained while the entry exists.
    Node* target;
    // The position being stepped; removals in front of it move it back.
    std::int64_t actionIndex;
    Action* currentAction;
    // Set when the current action was removed during its own step; it was
    // retained then, and is released when the step returns.
    bool currentActionSalvaged;
    bool paused;
};

ActionManager::ActionManager() : _nextTarget(_entries.end()) {}

ActionManager::~ActionManager() {
    // Outside `update` no entry is current, so each call deletes the front one.
    while (!_entries.empty())
        removeAllActionsFromEntry(&_entries.front());
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    auto found = _targets.find(target);
    return found == _targets.end() ? nullptr : &*found->second;
}

void ActionManager::deleteEntry(Entry* entry) {
    auto found = _targets.find(entry->target);
    EntryList::iterator position = found->second;
    if (position == _nextTarget) ++_nextTarget;
    RefArray* actions = entry->actions;
    Node* target = entry->target;
    // Unlinked before anything is released, so code run by the actions' or
    // the node's destructors no longer finds it.
    _targets.erase(found);
    _entries.erase(position);
    refArrayFree(actions);
    target->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action) {
        log("ActionManager: no action to run; nothing happens");
        return;
    }
    ENGINE_ASSERT(target != nullptr);
    Entry* entry = findEntry(target);
    if (!entry) {
        target->retain();
        _entries.push_back(Entry{refArrayNew(kActionsPerEntry), target, 0, nullptr, false, paused});
        _targets.emplace(target, std::prev(_entries.end()));
        entry = &_entries.back();
    }
    if (static_cast<std::size_t>(entry->actions->num) == entry->actions->max)
        refArrayDoubleCapacity(entry->actions);
    refArrayAppendObject(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(std::int64_t index, Entry* entry) {
    auto* action = static_cast<Action*>(entry->actions->arr[index]);
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        action->retain();
        entry->currentActionSalvaged = true;
    }
    refArrayRemoveObjectAtIndex(entry->actions, index, false);
    // Keeps the stepping loop from skipping the action that moved into this slot.
    if (entry->actionIndex >= index) --entry->actionIndex;
    if (entry->actions->num == 0) {
        if (entry == _currentTarget) {
            _currentTargetSalvaged = true;
        } else {
            deleteEntry(entry);
        }
    }
    action->release();
}

void ActionManager::removeAllActionsFromEntry(Entry* entry) {
    if (entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    if (entry == _currentTarget) {
        _currentTargetSalvaged = true;
        refArrayRemoveAllObjects(entry->actions);
    } else {
        deleteEntry(entry);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    if (Entry* entry = findEntry(target)) removeAllActionsFromEntry(entry);
}

void ActionManager::removeAllActions() {
    // Starts over after each target: releasing one node's actions may end
    // other nodes. Only the entry being stepped stays, emptied.
    for (;;) {
        Entry* victim = nullptr;
        for (Entry& entry : _entries) {
            if (entry.actions->num > 0) {
                victim = &entry;
                break;
            }
        }
        if (!victim) return;
        removeAllActionsFromEntry(victim);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = findEntry(action->getOwner());
    if (!entry) return;
    const std::int64_t index = refArrayGetIndexOfObject(entry->actions, action);
    if (index >= 0) removeActionAtIndex(index, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = findEntry(target);
    if (!entry) return;
    for (std::int64_t i = 0; i < entry->actions->num; ++i) {
        auto* action = static_cast<Action*>(entry->actions->arr[i]);
        if (action->getTag() == tag && action->getOwner() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = findEntry(target);
    if (!entry) return nullptr;
    for (std::int64_t i = 0; i < entry->actions->num; ++i) {
        auto* action = static_cast<Action*>(entry->actions->arr[i]);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = findEntry(target)) entry->paused = false;
}

void ActionManager::stepActions(Entry* entry, float dt) {
    // The count is re-read every step: actions add and remove actions.
    for (entry->actionIndex = 0; entry->actionIndex < entry->actions->num; ++entry->actionIndex) {
        auto* action = static_cast<Action*>(entry->actions->arr[entry->actionIndex]);
        entry->currentAction = action;
        entry->currentActionSalvaged = false;
        action->step(dt);
        if (!entry->currentActionSalvaged && action->isDone()) {
            action->stop();
            // `stop` may itself have removed the action.
            if (!entry->currentActionSalvaged) {
                entry->currentAction = nullptr;
                removeActionAtIndex(refArrayGetIndexOfObject(entry->actions, action), entry);
            }
        }
        if (entry->currentActionSalvaged) action->release();
        entry->currentAction = nullptr;
    }
}

void ActionManager::update(float dt) {
    for (auto position = _entries.begin(); position != _entries.end(); position = _nextTarget) {
        Entry* entry = &*position;
        _currentTarget = entry;
        _currentTargetSalvaged = false;
        if (!entry->paused) stepActions(entry, dt);
        // Taken only now: the turn may have added entries behind this one or
        // deleted the one that followed it.
        _nextTarget = std::next(position);
        _currentTarget = nullptr;
        if (_currentTargetSalvaged && entry->actions->num == 0) deleteEntry(entry);
    }
    _nextTarget = _entries.end();
}

}  // namespace engine
