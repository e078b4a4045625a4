// The event commands that play a node extension's named actions: "action"
// (run or stop, by its "state"), "runaction", "stopaction", and
// "stopallaction", which stops everything running on the target.
//
// The stored action never runs: "run" starts a clone on the target and tags
// it with the stored action's object id, so a later "stop" of the same name
// halts the first clone with that tag on that target and nothing else.
#pragma once

#include <string>

#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class EventAction : public EventBase {
public:
    QK_CREATE_FUNC(EventAction)
    bool init() { return true; }

    // A target or action that cannot be found is logged (with the file the
    // command came from) and skipped; an
    // "action" element without a state stops the program.
    void execute(NodeExt* context) override;
    // "action" and "state" ("run" or "stop"; anything else stops the
    // program); other names go to the base.
    void setParam(const std::string& name, const std::string& value) override;
    // The action name for "action", else empty.
    std::string getParam(const std::string& name) override;

protected:
    EventAction() = default;

    std::string _actionName;
    std::string _state;
};

class EventRunAction : public EventAction {
public:
    QK_CREATE_FUNC(EventRunAction)
    bool init() {
        setParam("state", "run");
        return true;
    }

protected:
    EventRunAction() = default;
};

class EventStopAction : public EventAction {
public:
    QK_CREATE_FUNC(EventStopAction)
    bool init() {
        setParam("state", "stop");
        return true;
    }

protected:
    EventStopAction() = default;
};

class EventStopAllAction : public EventAction {
public:
    QK_CREATE_FUNC(EventStopAllAction)
    bool init() { return true; }

    // A target that cannot be found is logged with the file the command
    // came from and skipped.
    void execute(NodeExt* context) override;

protected:
    EventStopAllAction() = default;
};

}  // namespace engine
