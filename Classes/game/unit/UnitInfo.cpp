// The unit catalogue: unit files merged with their templates.
#include "Classes/game/unit/UnitInfo.h"

#include <pugixml.hpp>

#include <set>

#include "engine/base/Log.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

const qkUnitInfo::Info& qkUnitInfo::info(const std::string& name) {
    const auto known = _units.find(name);
    // A std::map reference stays valid as more names are added later.
    if (known != _units.end()) return known->second;

    const std::string path = "ini/units/" + name + ".xml";
    pugi::xml_document document;
    loadXmlDocument(document, path.c_str());
    pugi::xml_node root = document.document_element();
    // The unit's own path starts the set, so a template that names the unit file back ends the
    // chain.
    std::set<std::string> visited{path};
    // For a→b→c, b's attributes are copied, then c's over them, so the last template's values win.
    while (pugi::xml_attribute link = root.attribute("template")) {
        const std::string next = link.as_string();
        // Removed first, so the next "template" attribute can only come from the template copied
        // in; a template without one ends the loop.
        root.remove_attribute(link);
        if (!visited.insert(next).second) {
            log("qkUnitInfo: the templates of [%s] loop back to [%s]; the chain stops there", path.c_str(),
                next.c_str());
            break;
        }
        pugi::xml_document templ;
        loadXmlDocument(templ, next.c_str());
        for (pugi::xml_attribute attribute : templ.document_element().attributes()) {
            // The template's value overwrites the unit's; attributes only the unit has are kept.
            pugi::xml_attribute own = root.attribute(attribute.name());
            if (!own) own = root.append_attribute(attribute.name());
            own.set_value(attribute.value());
        }
    }
    Info info;
    info.layer = strToUnitLayer(root.attribute("unitlayer").as_string());
    info.type = strToUnitType(root.attribute("unittype").as_string());
    info.radius = root.attribute("radius").as_float(0.0f);
    return _units.emplace(name, info).first->second;
}

}  // namespace engine
