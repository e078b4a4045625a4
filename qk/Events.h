// The base of the small data-driven commands that node extensions keep in
// named event lists: run or stop an action, set a property, play a sound, and
// the battle model's own commands. The factory creates a command from the tag
// of its XML element, the loader hands it every attribute through setParam,
// and runEvent executes the list with the extension as the context.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class NodeExt;

class EventBase : public Ref {
public:
    ~EventBase() override = default;

    virtual void execute(NodeExt* context) = 0;
    // The base takes "targettags" (comma-separated tags, appended to the
    // list) and "target" (a node path from the context) and ignores the rest.
    virtual void setParam(const std::string& name, const std::string& value);
    virtual std::string getParam(const std::string& name) = 0;
    // The attribute whose value (or absence) leaves the command unable to
    // run, asked once the loader has handed it every attribute, so that the
    // slip stops the load rather than the level it runs in; null when sound.
    virtual const char* unsoundParam() const { return nullptr; }
    // The node the command acts on: the node reached by the tags when there
    // are any, else by the path when there is one, else the context's node.
    virtual Node* resolveTarget(NodeExt* context);
    virtual const std::list<int>& getTargetTags() const { return _targetTags; }
    virtual void setTargetTags(const std::list<int>& tags) { _targetTags = tags; }
    virtual const std::string& getTargetPath() const { return _targetPath; }
    virtual void setTargetPath(const std::string& path) { _targetPath = path; }
    // The data file the command was read from, for the lines it logs.
    const std::string& getSourceFile() const { return _sourceFile; }
    void setSourceFile(const std::string& file) { _sourceFile = file; }

protected:
    EventBase() = default;

    std::list<int> _targetTags;
    std::string _targetPath;
    std::string _sourceFile;
};

// The commands of one event name, in the order they were loaded.
class EventsList : public std::vector<IntrusivePtr<EventBase>> {
public:
    // Every command runs with the same context, held alive while it runs: a
    // command may destroy the list it belongs to.
    void execute(NodeExt* context) const;
};

}  // namespace engine
