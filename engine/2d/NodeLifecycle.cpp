// The half of Node that ties it to the running scene and the per-frame
// services: entering and leaving, pausing, scheduling, actions, components,
// and the lookup of children by name pattern.

// GCC 12 at -O1 with AddressSanitizer warns that std::function members inside
// <regex>'s automaton states may be used uninitialized; they are not (the
// library constructs them), and the false alarm would bury real warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif

#include "engine/2d/ActionManager.h"
#include "engine/2d/Component.h"
#include "engine/2d/ComponentContainer.h"
#include "engine/2d/Node.h"
#include "engine/base/Assert.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace engine {

// Entering and leaving -----------------------------------------------------------

namespace {

// Calls a lifecycle callback on a copy: the callback may replace or clear
// itself while it runs.
void call(const std::function<void()>& callback) {
    if (!callback) return;
    std::function<void()> running = callback;
    running();
}

}  // namespace

// Hooks may add, remove or release children (a layer popping itself on exit),
// so they run over a retained snapshot of the children.
template <class Hook>
void Node::forEachChild(Hook hook) {
    if (_children.empty()) return;
    std::vector<Node*> snapshot = _children;
    for (Node* child : snapshot)
        child->retain();
    for (Node* child : snapshot)
        hook(child);
    for (Node* child : snapshot)
        child->release();
}

void Node::onEnter() {
    retain();  // the callback may remove this node from its parent
    call(_onEnterCallback);
    _isTransitionFinished = false;
    forEachChild([this](Node* child) {
        if (child->_parent == this) child->onEnter();
    });
    resume();
    _running = true;
    release();
}

void Node::onEnterTransitionDidFinish() {
    retain();
    call(_onEnterTransitionDidFinishCallback);
    _isTransitionFinished = true;
    forEachChild([this](Node* child) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    });
    release();
}

void Node::onExitTransitionDidStart() {
    retain();
    call(_onExitTransitionDidStartCallback);
    forEachChild([this](Node* child) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    });
    release();
}

void Node::onExit() {
    retain();
    call(_onExitCallback);
    pause();
    _running = false;
    // A child taken out by a sibling's hook has left without its own exit
    // while this node was no longer running: it still must stop.
    forEachChild([this](Node* child) {
        if (child->_parent == this || child->_running) child->onExit();
    });
    release();
}

void Node::cleanup() {
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    forEachChild([this](Node* child) {
        if (child->_parent == this) child->cleanup();
    });
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

// Services -----------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this);
        _eventDispatcher->release();
    }
    if (dispatcher) dispatcher->retain();
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    ENGINE_ASSERT(actionManager != nullptr);
    if (actionManager == _actionManager) return;
    _actionManager->removeAllActionsFromTarget(this);
    actionManager->retain();
    _actionManager->release();
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    ENGINE_ASSERT(scheduler != nullptr);
    if (scheduler == _scheduler) return;
    _scheduler->unscheduleAllForTarget(this);
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

// Scheduling ---------------------------------------------------------------------

void Node::update(float delta) {
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, std::uint32_t repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector) _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

// Actions ------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return _actionManager->getActionByTag(tag, this);
}

// Components ---------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    if (!_componentContainer) _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer && _componentContainer->remove(name);
}

bool Node::removeComponent(Component* component) {
    return _componentContainer && _componentContainer->remove(component);
}

void Node::removeAllComponents() {
    if (_componentContainer) _componentContainer->removeAll();
}

Component* Node::getComponent(const std::string& name) const {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

// Lookup by name pattern ---------------------------------------------------------

namespace {

// The standard matcher may throw on pathological input; no exception leaves
// the engine.
bool matchesWholeName(const std::string& name, const std::regex& expression) {
    try {
        return std::regex_match(name, expression);
    } catch (const std::regex_error& error) {
        log("Node: matching the name \"%s\" failed (%s)", name.c_str(), error.what());
        return false;
    }
}

}  // namespace

void Node::enumerateChildren(const std::string& pattern, const std::function<bool(Node*)>& callback) const {
    ENGINE_ASSERT(callback);
    std::string name = pattern;
    bool recursive = false;
    const std::size_t length = pattern.size();
    if (length >= 3) {
        if (pattern.compare(0, 2, "//") == 0) {
            recursive = true;
            name = pattern.substr(2);
        }
        if (length >= 4 && pattern.compare(length - 3, 3, "/..") == 0)
            name = "[[:alnum:]]+/" + name.substr(0, name.size() - 3);
    }
    // Checked once up front so that a bad pattern is reported once, not per node.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const std::string segment = name.substr(start, slash == std::string::npos ? slash : slash - start);
        try {
            std::regex check(segment, std::regex::ECMAScript);
        } catch (const std::regex_error& error) {
            log("Node: name pattern \"%s\" is not a valid regular expression (%s); nothing matches",
                pattern.c_str(), error.what());
            return;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (recursive)
        searchRecursive(this, name, callback);
    else
        searchStep(this, name, callback);
}

bool Node::searchRecursive(const Node* node, const std::string& name,
                           const std::function<bool(Node*)>& callback) const {
    if (searchStep(node, name, callback)) return true;
    for (std::size_t i = 0; i < node->_children.size(); ++i) {
        if (searchRecursive(node->_children[i], name, callback)) return true;
    }
    return false;
}

bool Node::searchStep(const Node* node, const std::string& name,
                      const std::function<bool(Node*)>& callback) const {
    const std::size_t slash = name.find('/');
    const bool descending = slash != std::string::npos;
    const std::string head = descending ? name.substr(0, slash) : name;
    const std::regex expression(head, std::regex::ECMAScript);
    const std::string rest = descending ? name.substr(slash + 1) : std::string();
    for (std::size_t i = 0; i < node->_children.size(); ++i) {
        Node* child = node->_children[i];
        if (!matchesWholeName(child->_name, expression)) continue;
        if (descending) {
            if (searchStep(child, rest, callback)) return true;
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
