// Target resolution shared by every event command, and running a list.
#include "qk/Events.h"

#include "qk/Common.h"
#include "qk/NodeExt.h"

namespace engine {

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        std::vector<std::string> pieces;
        split(pieces, value, ',');
        for (const std::string& piece : pieces)
            _targetTags.push_back(strToInt(piece));
    } else if (name == "target") {
        _targetPath = value;
    }
}

Node* EventBase::resolveTarget(NodeExt* context) {
    if (!context) return nullptr;
    if (!_targetTags.empty()) return context->getChildByTags({_targetTags.begin(), _targetTags.end()});
    if (!_targetPath.empty()) return context->getChildByPath(_targetPath);
    return context->as_node_pointer();
}

void EventsList::execute(NodeExt* context) const {
    // A copy: a command may change or destroy the list it runs from.
    const std::vector<IntrusivePtr<EventBase>> commands(begin(), end());
    for (const IntrusivePtr<EventBase>& command : commands)
        command->execute(context);
}

}  // namespace engine
