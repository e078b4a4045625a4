/*
 * Delivers events to listeners filed under a listener id, each id holding a ListenerLists split
 * into a node-ordered list (fixed priority 0) and a fixed-priority list. Delivery order is
 * negative fixed priorities, then scene-graph listeners in node order, then the other fixed
 * priorities. Sorting is lazy: registration, removal and node changes only set dirty flags, and
 * the lists for an id are sorted the next time one of its events is dispatched. While any dispatch
 * runs, additions wait in _toAddedListeners and removals only unregister. The outermost dispatch
 * ends with updateListeners, which purges unregistered entries and files the waiting additions.
 */
#include "engine/base/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventListener.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"

namespace engine {

namespace {

// Initial capacity of each listener list, reserved when the list is made.
constexpr std::size_t kListenerListCapacity = 100;
// Capacity the pending additions get again after every swap in updateListeners.
constexpr std::size_t kPendingListenerCapacity = 50;

// Ids for listener kinds whose classes are not included here; the mapping below uses them for
// mouse, focus and controller events.
const char* const kMouseListenerId = "__engine_mouse";
const char* const kFocusListenerId = "__engine_focus_event";
const char* const kControllerListenerId = "__engine_controller";

// A reference, never a copy: every frame dispatches the Director's events,
// and building their ids anew would cost heap allocations each time.
const std::string& listenerIdForEvent(const Event* event) {
    // Built once on the first call, so the references returned stay valid for the whole run.
    static const std::string touchId = EventListenerTouchOneByOne::kListenerId;
    static const std::string keyboardId = EventListenerKeyboard::kListenerId;
    static const std::string accelerationId = EventListenerAcceleration::kListenerId;
    static const std::string mouseId = kMouseListenerId;
    static const std::string focusId = kFocusListenerId;
    static const std::string controllerId = kControllerListenerId;
    static const std::string none;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            // Touch events go to both touch ids; callers handle them apart.
            return touchId;
        case Event::Type::KEYBOARD:
            return keyboardId;
        case Event::Type::ACCELERATION:
            return accelerationId;
        case Event::Type::MOUSE:
            return mouseId;
        case Event::Type::FOCUS:
            return focusId;
        case Event::Type::GAME_CONTROLLER:
            return controllerId;
        case Event::Type::CUSTOM:
            // The event's own name is the id, so this reference lives only as long as the event.
            return static_cast<const EventCustom*>(event)->getEventName();
    }
    // Reached only for a type value outside the enumerators handled above.
    return none;
}

// A listener removed during a dispatch stays in its list, unregistered, so this check makes later
// walks of that dispatch skip it.
bool isDeliverable(const EventListener* listener) {
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Counts the dispatches in progress for as long as one runs, however it ends.
class DispatchDepth {
public:
    // The count is 1 inside an outermost dispatch and higher when a listener dispatches again.
    // Because the destructor decrements it, an exception still leaves the count right.
    explicit DispatchDepth(int& depth) : _depth(depth) { ++_depth; }
    ~DispatchDepth() { --_depth; }
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;

private:
    int& _depth;
};

}  // namespace

// ListenerLists ---------------------------------------------------------------

EventDispatcher::ListenerLists::ListenerLists() = default;
EventDispatcher::ListenerLists::~ListenerLists() = default;

// A list that was never made counts as empty, the same as one that was emptied.
bool EventDispatcher::ListenerLists::empty() const {
    return (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty()) &&
           (_fixedListeners == nullptr || _fixedListeners->empty());
}

void EventDispatcher::ListenerLists::push_back(EventListener* listener) {
    // Fixed priority 0 marks a listener ordered by its node. The list for each kind is made on
    // first use.
    auto& list = listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (list == nullptr) {
        list = std::make_unique<std::vector<EventListener*>>();
        list->reserve(kListenerListCapacity);
    }
    list->push_back(listener);
}

void EventDispatcher::ListenerLists::clearSceneGraphListeners() {
    _sceneGraphListeners.reset();
}

void EventDispatcher::ListenerLists::clearFixedPriorityListeners() {
    // The negative-priority count describes the list just freed, so it goes with it.
    _fixedListeners.reset();
    _negativePriorityCount = 0;
}

// Construction ----------------------------------------------------------------

EventDispatcher::EventDispatcher() {
    _toAddedListeners.reserve(kPendingListenerCapacity);
    // These ids survive removeAllEventListeners, so the engine's own listeners outlast a game-wide
    // removal.
    _internalCustomListenerIds.insert(kEventComeToForeground);
    _internalCustomListenerIds.insert(kEventComeToBackground);
    _internalCustomListenerIds.insert(kEventRendererRecreated);
}

// Clearing the protected ids first lets removeAllEventListeners take the engine's own listeners
// too.
EventDispatcher::~EventDispatcher() {
    // Nothing survives the dispatcher itself.
    _internalCustomListenerIds.clear();
    removeAllEventListeners();
}

// Registration ------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENGINE_ASSERT(listener != nullptr && node != nullptr);
    // An unavailable listener is ignored without a log.
    if (!listener->checkAvailable()) return;
    // A listener lives in one list at most; a second registration is logged and dropped.
    if (listener->isRegistered()) {
        log("EventDispatcher: listener %s is already registered", listener->getListenerID().c_str());
        return;
    }
    listener->setAssociatedNode(node);
    // Priority 0 is what sends the listener to the node-ordered list in ListenerLists::push_back.
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    ENGINE_ASSERT(listener != nullptr);
    // Priority 0 would file the listener in the node-ordered list with no node, and
    // forceAddEventListener uses that node.
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for listeners ordered by their node");
        return;
    }
    if (!listener->checkAvailable()) return;
    if (listener->isRegistered()) {
        log("EventDispatcher: listener %s is already registered", listener->getListenerID().c_str());
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // Fixed listeners belong to no node, so nothing else would unpause one left paused by earlier
    // use.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    auto* listener = EventListenerCustom::create(eventName, callback);
    // An unavailable listener is returned without being registered.
    if (listener == nullptr || !listener->checkAvailable()) return listener;
    // Priority 1 puts custom listeners after the node-ordered ones. The stable sort keeps
    // listeners of equal priority in the order they were added.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // This is the dispatcher's reference, given back when the listener is removed or purged.
    listener->retain();
    // Inside a dispatch the lists being walked must not grow, so the listener waits until
    // updateListeners files it.
    if (_inDispatch == 0) {
        forceAddEventListener(listener);
    } else {
        _toAddedListeners.push_back(listener);
    }
}

void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const std::string& listenerId = listener->getListenerID();
    // operator[] makes an empty slot for a new id, which is filled on the next line.
    auto& lists = _listenerMap[listenerId];
    if (lists == nullptr) lists = std::make_unique<ListenerLists>();
    // A listener removed during a dispatch stays in its list until that list
    // is purged; added again before then, that stale entry must go, or the
    // listener would hear every event twice.
    dropStaleEntries(lists->getSceneGraphPriorityListeners(), listener);
    dropStaleEntries(lists->getFixedPriorityListeners(), listener);
    lists->push_back(listener);

    // A fixed listener needs only a re-sort; a node-ordered one also joins its node's entry.
    if (listener->getFixedPriority() != 0) {
        setDirty(listenerId, kDirtyFixedPriority);
        return;
    }
    setDirty(listenerId, kDirtySceneGraphPriority);
    Node* node = listener->getAssociatedNode();
    associateNodeAndEventListener(node, listener);
    // A running node's listeners are unpaused and the node is marked dirty, so the next dispatch
    // re-sorts by node order.
    if (node->isRunning()) {
        resumeEventListenersForTarget(node);
    } else {
        // A listener used before on a running node must not hear events for
        // a node that is off the scene.
        listener->setPaused(true);
    }
}

void EventDispatcher::dropStaleEntries(std::vector<EventListener*>* listeners, EventListener* listener) {
    if (listeners == nullptr) return;
    // Each stale entry carries the reference of its earlier registration, so each is released. One
    // stale entry means one release, which balances the new retain.
    const auto stale = std::remove(listeners->begin(), listeners->end(), listener);
    for (auto it = stale; it != listeners->end(); ++it)
        listener->release();
    listeners->erase(stale, listeners->end());
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    // operator[] makes the node's entry on first use.
    auto& listeners = _nodeListenersMap[node];
    if (listeners == nullptr) listeners = std::make_unique<std::vector<EventListener*>>();
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end()) return;
    auto& listeners = *found->second;
    auto pos = std::find(listeners.begin(), listeners.end(), listener);
    if (pos != listeners.end()) listeners.erase(pos);
    // Dropping an empty entry keeps _nodeListenersMap holding only nodes that have listeners,
    // which setDirtyForNode and visitTarget test for.
    if (listeners.empty()) _nodeListenersMap.erase(found);
}

void EventDispatcher::setDirty(const std::string& listenerId, int flag) {
    // Flags accumulate until sortEventListeners clears them.
    _priorityDirtyFlagMap[listenerId] |= flag;
}

// Removal -----------------------------------------------------------------------

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) return;

    // During a dispatch the entry stays and is only unregistered. updateListeners erases it and
    // releases it after the outermost dispatch.
    auto removeFrom = [this, listener](std::vector<EventListener*>* listeners) {
        if (listeners == nullptr) return false;
        auto pos = std::find(listeners->begin(), listeners->end(), listener);
        if (pos == listeners->end()) return false;
        listener->setRegistered(false);
        if (listener->getAssociatedNode() != nullptr) {
            dissociateNodeAndEventListener(listener->getAssociatedNode(), listener);
            listener->setAssociatedNode(nullptr);
        }
        if (_inDispatch == 0) {
            listeners->erase(pos);
            listener->release();
        }
        return true;
    };

    // Kept alive until the maps are consistent again: its destruction may
    // call back into the dispatcher.
    listener->retain();
    bool found = false;
    // Ids are scanned until the listener turns up. Empty lists met along the way are erased,
    // together with their dirty flags.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        ListenerLists* lists = it->second.get();
        if (removeFrom(lists->getSceneGraphPriorityListeners())) {
            found = true;
            setDirty(it->first, kDirtySceneGraphPriority);
        } else if (removeFrom(lists->getFixedPriorityListeners())) {
            found = true;
            setDirty(it->first, kDirtyFixedPriority);
        }
        if (lists->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
        // Registration rejects duplicates, so a listener is in at most one list and the scan can
        // stop.
        if (found) break;
    }

    // Also when a stale entry was found above: a listener removed, added
    // again and removed again within one dispatch waits in the additions,
    // and would otherwise come back once the dispatch ends.
    auto pos = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pos != _toAddedListeners.end()) {
        _toAddedListeners.erase(pos);
        listener->setRegistered(false);
        listener->release();
    }
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // The node's numbering and pending dirtiness are dropped, because no listener of it remains.
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        // A copy: removeEventListener edits this vector and may erase the map entry it lives in.
        const std::vector<EventListener*> listeners = *found->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }

    // A pending listener must not outlive its node inside the dispatcher.
    std::vector<EventListener*> removed;
    // Pending listeners are not in the node map yet, so the node-map pass above cannot reach them.
    std::erase_if(_toAddedListeners, [&](EventListener* listener) {
        if (listener->getAssociatedNode() != target) return false;
        listener->setAssociatedNode(nullptr);
        listener->setRegistered(false);
        removed.push_back(listener);
        return true;
    });
    for (EventListener* listener : removed)
        listener->release();

    if (recursive) {
        // A copy of the child list, walked depth first.
        const std::vector<Node*> children = target->getChildren();
        for (Node* child : children)
            removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Ids are gathered first because removal erases from _listenerMap. The set merges an id that
    // is both filed and pending.
    std::set<std::string> listenerIds;
    for (const auto& entry : _listenerMap) {
        if (_internalCustomListenerIds.count(entry.first) == 0) listenerIds.insert(entry.first);
    }
    for (const EventListener* listener : _toAddedListeners) {
        if (_internalCustomListenerIds.count(listener->getListenerID()) == 0) {
            listenerIds.insert(listener->getListenerID());
        }
    }
    for (const std::string& listenerId : listenerIds)
        removeEventListenersForListenerId(listenerId);
}

// Outside a dispatch the lists are emptied and the id erased. During one, entries stay
// unregistered until updateListeners purges them.
void EventDispatcher::removeEventListenersForListenerId(const std::string& listenerId) {
    std::vector<EventListener*> toRelease;

    auto found = _listenerMap.find(listenerId);
    if (found != _listenerMap.end()) {
        auto unregisterAll = [&](std::vector<EventListener*>* listeners) {
            if (listeners == nullptr) return;
            for (EventListener* listener : *listeners) {
                listener->setRegistered(false);
                if (listener->getAssociatedNode() != nullptr) {
                    dissociateNodeAndEventListener(listener->getAssociatedNode(), listener);
                    listener->setAssociatedNode(nullptr);
                }
            }
            if (_inDispatch == 0) {
                // References are collected and released at the end, once the maps are consistent
                // again.
                toRelease.insert(toRelease.end(), listeners->begin(), listeners->end());
                listeners->clear();
            }
        };
        unregisterAll(found->second->getSceneGraphPriorityListeners());
        unregisterAll(found->second->getFixedPriorityListeners());
        _priorityDirtyFlagMap.erase(listenerId);
        if (_inDispatch == 0) _listenerMap.erase(found);
    }

    std::erase_if(_toAddedListeners, [&](EventListener* listener) {
        if (listener->getListenerID() != listenerId) return false;
        listener->setRegistered(false);
        toRelease.push_back(listener);
        return true;
    });

    for (EventListener* listener : toRelease)
        listener->release();
}

// Pausing and dirty nodes -------------------------------------------------------

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* listener : *found->second)
            listener->setPaused(true);
    }
    // Pending listeners of the node are paused too, so they are filed paused.
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target) listener->setPaused(true);
    }
    if (recursive) {
        for (Node* child : target->getChildren())
            pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* listener : *found->second)
            listener->setPaused(false);
    }
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getAssociatedNode() == target) listener->setPaused(false);
    }
    // Resuming can change the order of a node's listeners, so the node and its subtree are marked
    // for re-sorting.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren())
            resumeEventListenersForTarget(child, true);
    }
}

// Only nodes with listeners are recorded, but the whole subtree is walked whatever the recursive
// flag of the caller.
void EventDispatcher::setDirtyForNode(Node* node) {
    if (_nodeListenersMap.count(node) != 0) _dirtyNodes.insert(node);
    for (Node* child : node->getChildren())
        setDirtyForNode(child);
}

// Runs at the start of each dispatch: each dirty node marks the ids of its listeners for a
// node-order sort.
void EventDispatcher::updateDirtyFlagForSceneGraph() {
    for (Node* node : _dirtyNodes) {
        auto found = _nodeListenersMap.find(node);
        if (found == _nodeListenersMap.end()) continue;
        for (EventListener* listener : *found->second) {
            setDirty(listener->getListenerID(), kDirtySceneGraphPriority);
        }
    }
    _dirtyNodes.clear();
}

// Sorting -----------------------------------------------------------------------

EventDispatcher::ListenerLists* EventDispatcher::getListeners(const std::string& listenerId) const {
    auto found = _listenerMap.find(listenerId);
    return found == _listenerMap.end() ? nullptr : found->second.get();
}

// findInstance does not make a Director, so dispatching after the engine is gone creates none.
Node* EventDispatcher::getRunningScene() const {
    // Without a Director there is no scene being drawn.
    Director* director = Director::findInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

void EventDispatcher::sortEventListeners(const std::string& listenerId) {
    auto found = _priorityDirtyFlagMap.find(listenerId);
    // The flags are cleared before sorting, so a sort is not repeated for nothing.
    if (found == _priorityDirtyFlagMap.end() || found->second == kDirtyNone) return;
    const int flags = found->second;
    found->second = kDirtyNone;

    if ((flags & kDirtyFixedPriority) != 0) sortEventListenersOfFixedPriority(listenerId);
    if ((flags & kDirtySceneGraphPriority) != 0) {
        Node* rootNode = getRunningScene();
        // With no running scene the node-order flag is put back, so a later dispatch sorts. The
        // fixed-priority sort has already run.
        if (rootNode == nullptr) {
            _priorityDirtyFlagMap[listenerId] = kDirtySceneGraphPriority;
            return;
        }
        sortEventListenersOfSceneGraphPriority(listenerId, rootNode);
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const std::string& listenerId) {
    ListenerLists* lists = getListeners(listenerId);
    if (lists == nullptr || lists->getFixedPriorityListeners() == nullptr) return;
    auto& listeners = *lists->getFixedPriorityListeners();
    // Ascending and stable. For example, priorities [3, -1, 1, -5] sort to [-5, -1, 1, 3], and the
    // first non-negative index gives a negative count of 2.
    std::stable_sort(listeners.begin(), listeners.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    const auto firstNonNegative =
        std::find_if(listeners.begin(), listeners.end(),
                     [](const EventListener* listener) { return listener->getFixedPriority() >= 0; });
    lists->setNegativePriorityCount(static_cast<int>(firstNonNegative - listeners.begin()));
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const std::string& listenerId, Node* rootNode) {
    ListenerLists* lists = getListeners(listenerId);
    if (lists == nullptr || lists->getSceneGraphPriorityListeners() == nullptr) return;

    // The numbering restarts for every sort, so numbers from an earlier scene do not carry over.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    visitTarget(rootNode, true);

    // Nodes the numbering did not reach (off the running scene) come last.
    auto orderOf = [this](const EventListener* listener) {
        auto found = _nodePriorityMap.find(listener->getAssociatedNode());
        return found == _nodePriorityMap.end() ? 0 : found->second;
    };
    auto& listeners = *lists->getSceneGraphPriorityListeners();
    std::stable_sort(listeners.begin(), listeners.end(),
                     [&](const EventListener* a, const EventListener* b) { return orderOf(a) > orderOf(b); });
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
    // The drawing order is that of the sorted children; a child added since
    // the last visit must not be numbered by its insertion position.
    node->sortAllChildren();
    // The node's own child list, as Node::visit draws it: a subclass's
    // getChildren may show another (a clipping layer shows its container's),
    // and what it draws after the list comes after it here too.
    const auto& children = node->Node::getChildren();
    // Children with negative local Z come before the node, the rest after it, and the drawn-after
    // node last. This matches drawing order.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitTarget(children[i], false);
    // Only nodes with listeners are recorded, grouped by global Z in visit order.
    if (_nodeListenersMap.count(node) != 0) _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    for (; i < children.size(); ++i)
        visitTarget(children[i], false);
    if (Node* after = node->getDrawnAfterChildren()) visitTarget(after, false);

    // Only the outermost call numbers the nodes. For example, a root with child A (z -1) and child
    // B (z 1), all with listeners at one global Z, is visited A, root, B. They are numbered 1, 2,
    // 3, so B hears first and A last.
    if (isRootNode) {
        for (const auto& [globalZ, nodes] : _globalZOrderNodeMap) {
            for (Node* numbered : nodes)
                _nodePriorityMap[numbered] = ++_nodePriorityIndex;
        }
        _globalZOrderNodeMap.clear();
    }
}

// Dispatching -------------------------------------------------------------------

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // A stack event: the dispatcher keeps no reference, and the user data is attached for this one
    // call.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    // While disabled, events are dropped and pending work waits.
    if (!_isEnabled) return;
    // This runs before the depth rises, so a nested dispatch converts only the nodes marked since.
    updateDirtyFlagForSceneGraph();

    DispatchDepth depth(_inDispatch);
    if (event->getType() == Event::Type::TOUCH) {
        auto* touchEvent = static_cast<EventTouch*>(event);
        dispatchTouchEvent(touchEvent);
        // After the touch is delivered, claims on fingers that lifted are cleared, including those
        // of listeners that heard nothing.
        releaseEndedTouchClaims(touchEvent);
    } else {
        const std::string& listenerId = listenerIdForEvent(event);
        sortEventListeners(listenerId);
        if (ListenerLists* lists = getListeners(listenerId)) {
            // The callback's result says whether to stop. The current target is the listener's
            // node, or null for fixed listeners.
            dispatchEventToListeners(lists, [event](EventListener* listener) {
                event->setCurrentTarget(listener->getAssociatedNode());
                if (listener->_onEvent) listener->_onEvent(event);
                return event->isStopped();
            });
        }
    }
    // Called for nested dispatches too; updateListeners itself returns unless this is the
    // outermost one.
    updateListeners(event);
}

// onEvent returns true to end delivery. Indices keep the walk valid when a listener's own actions
// re-sort the lists.
template <class OnEvent>
void EventDispatcher::dispatchEventToListeners(ListenerLists* listeners, const OnEvent& onEvent) {
    // Indices, not iterators: a nested dispatch may re-sort these lists.
    std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();

    std::size_t i = 0;
    if (fixed != nullptr) {
        // The count comes from the last fixed sort and is also bounded by the list's size.
        const auto negativeCount = static_cast<std::size_t>(listeners->getNegativePriorityCount());
        for (; i < negativeCount && i < fixed->size(); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isDeliverable(listener) && onEvent(listener)) return;
        }
    }
    if (sceneGraph != nullptr) {
        for (std::size_t j = 0; j < sceneGraph->size(); ++j) {
            EventListener* listener = (*sceneGraph)[j];
            if (isDeliverable(listener) && onEvent(listener)) return;
        }
    }
    if (fixed != nullptr) {
        // Continues from the first non-negative priority, where the negative pass stopped.
        for (; i < fixed->size(); ++i) {
            EventListener* listener = (*fixed)[i];
            if (isDeliverable(listener) && onEvent(listener)) return;
        }
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Both touch ids are sorted, because one touch event goes to both kinds.
    sortEventListeners(EventListenerTouchOneByOne::kListenerId);
    sortEventListeners(EventListenerTouchAllAtOnce::kListenerId);
    ListenerLists* oneByOneListeners = getListeners(EventListenerTouchOneByOne::kListenerId);
    ListenerLists* allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::kListenerId);
    if (oneByOneListeners == nullptr && allAtOnceListeners == nullptr) return;

    const bool bothKinds = oneByOneListeners != nullptr && allAtOnceListeners != nullptr;
    const EventTouch::EventCode code = event->getEventCode();
    // Copied: remainingTouches loses swallowed touches, and the loop needs the full set.
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> remainingTouches = originalTouches;

    if (oneByOneListeners != nullptr) {
        // The current touch's index in remainingTouches, which advances only when the touch stays.
        // For touches [t1, t2, t3] with t2 swallowed, t1 leaves the cursor at 1. t2 is erased at
        // 1, and t3 then sits at 1.
        std::size_t cursor = 0;
        for (Touch* touch : originalTouches) {
            bool swallowed = false;
            auto onTouch = [&](EventListener* base) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
                if (!listener->isRegistered()) return false;
                event->setCurrentTarget(listener->getAssociatedNode());

                bool claimed = false;
                auto& claimedTouches = listener->_claimedTouches;
                // BEGAN asks every listener and records a claim on true. Later phases reach only
                // the listeners holding a claim on that touch.
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // A listener that removed itself inside onTouchBegan keeps no claim.
                        if (claimed && listener->isRegistered()) claimedTouches.push_back(touch);
                    }
                } else if (std::find(claimedTouches.begin(), claimedTouches.end(), touch) !=
                           claimedTouches.end()) {
                    claimed = true;
                    if (code == EventTouch::EventCode::MOVED) {
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                    } else {
                        const auto& callback = code == EventTouch::EventCode::ENDED
                                                   ? listener->onTouchEnded
                                                   : listener->onTouchCancelled;
                        if (callback) callback(touch, event);
                        // An ended or cancelled touch gives up the claim after its callback.
                        if (listener->isRegistered()) std::erase(claimedTouches, touch);
                    }
                }

                // stopPropagation ends delivery of the whole event, including the all-at-once
                // listeners.
                if (event->isStopped()) return true;
                // A swallowing claimant always stops later one-by-one listeners for this touch.
                // The touch is taken from the all-at-once set only when both kinds are present.
                if (claimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (bothKinds) {
                        remainingTouches.erase(remainingTouches.begin() +
                                               static_cast<std::ptrdiff_t>(cursor));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            };
            dispatchEventToListeners(oneByOneListeners, onTouch);
            if (event->isStopped()) return;
            if (!swallowed) ++cursor;
        }
    }

    // All-at-once listeners get only the touches nobody swallowed, and nothing when all were
    // swallowed.
    if (allAtOnceListeners != nullptr && !remainingTouches.empty()) {
        dispatchEventToListeners(allAtOnceListeners, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!listener->isRegistered()) return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            const std::function<void(const std::vector<Touch*>&, Event*)>* callback = nullptr;
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    callback = &listener->onTouchesBegan;
                    break;
                case EventTouch::EventCode::MOVED:
                    callback = &listener->onTouchesMoved;
                    break;
                case EventTouch::EventCode::ENDED:
                    callback = &listener->onTouchesEnded;
                    break;
                case EventTouch::EventCode::CANCELLED:
                    callback = &listener->onTouchesCancelled;
                    break;
            }
            if (*callback) (*callback)(remainingTouches, event);
            return event->isStopped();
        });
    }
}

void EventDispatcher::releaseEndedTouchClaims(EventTouch* event) {
    const EventTouch::EventCode code = event->getEventCode();
    // Claims end only when the finger lifts or is cancelled.
    if (code != EventTouch::EventCode::ENDED && code != EventTouch::EventCode::CANCELLED) return;

    // Paused or disabled listeners heard nothing, yet the finger is gone: a
    // later finger may get a Touch at the same address and must not count as
    // claimed by them.
    auto release = [event](EventListener* listener) {
        auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
        for (Touch* touch : event->getTouches())
            std::erase(claimed, touch);
    };
    if (ListenerLists* lists = getListeners(EventListenerTouchOneByOne::kListenerId)) {
        if (auto* listeners = lists->getFixedPriorityListeners())
            std::for_each(listeners->begin(), listeners->end(), release);
        if (auto* listeners = lists->getSceneGraphPriorityListeners()) {
            std::for_each(listeners->begin(), listeners->end(), release);
        }
    }
    // Pending one-by-one listeners may hold claims from before a re-add, so they are cleared as
    // well.
    for (EventListener* listener : _toAddedListeners) {
        if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) release(listener);
    }
}

void EventDispatcher::updateListeners(Event* event) {
    // Only the outermost dispatch tidies up; its own count is still 1 here.
    if (_inDispatch > 1) return;

    std::vector<EventListener*> toRelease;
    // Only the lists of the ids just dispatched are purged. Unregistered entries of other ids wait
    // for one of their own events or for a re-add.
    auto purge = [&](const std::string& listenerId) {
        ListenerLists* lists = getListeners(listenerId);
        if (lists == nullptr) return;
        auto purgeList = [&](std::vector<EventListener*>* listeners) {
            if (listeners == nullptr) return;
            std::erase_if(*listeners, [&](EventListener* listener) {
                if (listener->isRegistered()) return false;
                toRelease.push_back(listener);
                return true;
            });
        };
        purgeList(lists->getSceneGraphPriorityListeners());
        // Emptied lists are freed, so ListenerLists::empty sees them as gone and the id can be
        // erased.
        if (lists->getSceneGraphPriorityListeners() != nullptr &&
            lists->getSceneGraphPriorityListeners()->empty()) {
            lists->clearSceneGraphListeners();
        }
        purgeList(lists->getFixedPriorityListeners());
        if (lists->getFixedPriorityListeners() != nullptr && lists->getFixedPriorityListeners()->empty()) {
            lists->clearFixedPriorityListeners();
        }
    };

    if (event->getType() == Event::Type::TOUCH) {
        purge(EventListenerTouchOneByOne::kListenerId);
        purge(EventListenerTouchAllAtOnce::kListenerId);
    } else {
        purge(listenerIdForEvent(event));
    }

    // Ids left with no listeners are erased along with their dirty flags.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    // Most dispatches add nothing; swapping then would cost a fresh reserve.
    if (!_toAddedListeners.empty()) {
        // Swapped out first, so the loop walks a vector nothing touches. The resume call in
        // forceAddEventListener scans _toAddedListeners.
        std::vector<EventListener*> pending;
        pending.swap(_toAddedListeners);
        _toAddedListeners.reserve(kPendingListenerCapacity);
        for (EventListener* listener : pending)
            forceAddEventListener(listener);
    }

    // Released last, after the maps and lists are consistent, since a release may destroy a
    // listener.
    for (EventListener* listener : toRelease)
        listener->release();
}

}  // namespace engine
