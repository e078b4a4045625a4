// The one event dispatcher: it delivers every event to the listeners
// registered for it, in priority order.
//
// A listener either belongs to a node (scene-graph priority: the node drawn on
// top hears first) or has a fixed priority (below 0: before every scene-graph
// listener; above 0: after them). Equal priorities, and several listeners of
// one node, hear in registration order. One-by-one touch listeners claim a
// touch at began and may swallow it from the listeners below them and from the
// all-at-once listeners.
//
// Dispatching is re-entrant: a callback may add and remove listeners (its own
// included), pause or destroy nodes and dispatch further events. While any
// dispatch runs no list changes shape: additions wait, removals only clear the
// registered flag, and the outermost dispatch applies both when it ends.
//
// The Director owns the dispatcher and enables it once a GL view is
// installed; a disabled dispatcher drops every event. Scene-graph orders are
// numbered from the Director's running scene. Nodes are not retained; a node
// removes its listeners before it dies.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher : public Ref {
public:
    // Listener ids whose listeners survive `removeAllEventListeners`.
    static constexpr const char* kEventComeToForeground = "event_come_to_foreground";
    static constexpr const char* kEventComeToBackground = "event_come_to_background";
    static constexpr const char* kEventRendererRecreated = "event_renderer_recreated";

    EventDispatcher();
    ~EventDispatcher() override;

    // Registers a listener ordered by where `node` is drawn. A listener that is
    // not available (see EventListener::checkAvailable) is ignored. The
    // listener stays paused until the node runs.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers a listener with a fixed, non-zero priority; it is resumed at
    // once. A priority of 0 or an unavailable listener is refused with a log
    // line (0 means scene-graph priority, which needs a node).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Creates a custom listener for `eventName`, registers it with fixed
    // priority 1 and returns it. With an empty callback it is returned
    // unregistered.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    // Does nothing for a null or unregistered listener.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Removes every listener except those filed under the internal ids above.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    // Resumes the node's listeners and marks its draw order as possibly changed.
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The node (or one of its descendants) may now be drawn elsewhere: its
    // listeners are re-ordered at the next dispatch.
    void setDirtyForNode(Node* node);

    void dispatchEvent(Event* event);
    // Builds an EventCustom named `eventName` with `userData` and dispatches it.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

private:
    // The listeners of one listener id.
    class ListenerLists {
    public:
        ListenerLists();
        ~ListenerLists();

        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedPriorityListeners();

        std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners.get(); }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const {
            return _sceneGraphListeners.get();
        }
        int getNegativePriorityCount() const { return _negativePriorityCount; }
        void setNegativePriorityCount(int count) { _negativePriorityCount = count; }

    private:
        std::unique_ptr<std::vector<EventListener*>> _fixedListeners;
        std::unique_ptr<std::vector<EventListener*>> _sceneGraphListeners;
        int _negativePriorityCount = 0;
    };

    enum DirtyFlag { kDirtyNone = 0, kDirtyFixedPriority = 1, kDirtySceneGraphPriority = 2 };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    static void dropStaleEntries(std::vector<EventListener*>* listeners, EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void setDirty(const std::string& listenerId, int flag);
    void updateDirtyFlagForSceneGraph();

    void sortEventListeners(const std::string& listenerId);
    void sortEventListenersOfSceneGraphPriority(const std::string& listenerId, Node* rootNode);
    void sortEventListenersOfFixedPriority(const std::string& listenerId);
    void visitTarget(Node* node, bool isRootNode);

    ListenerLists* getListeners(const std::string& listenerId) const;
    // Calls `onEvent` for each deliverable listener in hearing order until it
    // reports that the event stopped.
    template <class OnEvent>
    void dispatchEventToListeners(ListenerLists* listeners, const OnEvent& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    void releaseEndedTouchClaims(EventTouch* event);
    void updateListeners(Event* event);
    void removeEventListenersForListenerId(const std::string& listenerId);
    Node* getRunningScene() const;

    std::unordered_map<std::string, std::unique_ptr<ListenerLists>> _listenerMap;
    std::unordered_map<std::string, int> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::unique_ptr<std::vector<EventListener*>>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    // Scratch space of the numbering, empty outside it.
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIds;
};

}  // namespace engine
