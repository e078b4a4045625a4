// The event command "setproperty": applies one property of the property table
// to its target at run time, through the same setter the loader uses (the
// target extension's id hook first, then the built-in handling).
#pragma once

#include <cstdint>
#include <string>

#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class EventSetProperty : public EventBase {
public:
    QK_CREATE_FUNC(EventSetProperty)
    bool init() { return true; }

    // Without a target nothing happens; a name outside the table reaches
    // only the setter's "not handled" line.
    void execute(NodeExt* context) override;
    // "property" (a name, turned into its id at once) and "value"; other
    // names go to the base.
    void setParam(const std::string& name, const std::string& value) override;
    // The command answers no name: asking stops the program.
    std::string getParam(const std::string& name) override;

protected:
    EventSetProperty() = default;

    std::int32_t _property = 0;
    // For the line about a name outside the table.
    std::string _name;
    std::string _value;
};

}  // namespace engine
