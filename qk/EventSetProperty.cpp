// Setting a property from an event list.
#include "qk/EventSetProperty.h"

#include "engine/base/Assert.h"
#include "qk/loadxml/XmlProperties.h"

namespace engine {

void EventSetProperty::execute(NodeExt* context) {
    // The property id was fixed in setParam; the raw name travels along only for the setter's
    // report on a name outside the table.
    if (Node* target = resolveTarget(context)) xmlLoader::setProperty(target, _property, _value, _name);
}

void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    if (name == "property") {
        _property = xmlLoader::strToPropertyType(value);
        // Kept beside the id, which alone cannot name an unknown property.
        _name = value;
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventSetProperty::getParam(const std::string&) {
    ENGINE_ASSERT(0);
}

}  // namespace engine
