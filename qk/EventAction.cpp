// Running and stopping named actions from event lists.
#include "qk/EventAction.h"

#include "engine/2d/Node.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/DataFault.h"
#include "qk/NodeExt.h"

namespace engine {

namespace {

// Empty when the context is not a node, so the log line still prints.
std::string nameOf(NodeExt* context) {
    const Node* node = context->as_node_pointer();
    return node ? node->getName() : std::string();
}

void logMissingTarget(const EventBase& event, NodeExt* context) {
    log("%s: EventAction::execute: cannot find target. context: [%s], path: [%s]",
        event.getSourceFile().c_str(), nameOf(context).c_str(), event.getTargetPath().c_str());
}

}  // namespace

void EventAction::execute(NodeExt* context) {
    ENGINE_ASSERT(context);
    // The action is looked up before the target, but a missing target is reported first: when both
    // are missing, only the target line appears.
    const IntrusivePtr<Action> action = context->getAction(_actionName);
    Node* target = resolveTarget(context);
    if (!target) {
        logMissingTarget(*this, context);
        return;
    }
    if (!action) {
        log("EventAction::execute: cannot find action. context: [%s], action name: [%s]",
            nameOf(context).c_str(), _actionName.c_str());
        return;
    }
    // The stored action's object id is the tag that every clone of it shares, so a later stop
    // under the same name finds those clones.
    const int tag = static_cast<int>(action->getObjectId());
    if (_state == "run") {
        Action* clone = action->clone();
        target->runAction(clone);
        clone->setTag(tag);
    } else if (_state == "stop") {
        target->stopActionByTag(tag);
    } else {
        // Reached only when setParam never received a state, since any other value already stopped
        // the load.
        ENGINE_ASSERT(0);
    }
}

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        _actionName = value;
    } else if (name == "state") {
        _state = value;
        DATA_ASSERT(_state == "run" || _state == "stop", currentDataPlace(value));
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventAction::getParam(const std::string& name) {
    // Only the action name is answered here; the state and the targets are not.
    return name == "action" ? _actionName : std::string();
}

void EventStopAllAction::execute(NodeExt* context) {
    ENGINE_ASSERT(context);
    Node* target = resolveTarget(context);
    if (!target) {
        logMissingTarget(*this, context);
        return;
    }
    // Stops every action on the target, not only the ones this command's name started.
    target->stopAllActions();
}

}  // namespace engine
