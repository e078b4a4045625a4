// Achievements: the list, the saved progress and the counting of events.
#include "Classes/support/Achievements.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Classes/support/UserData.h"
#include "engine/base/Log.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

void Achievements::load() {
    _achievements.clear();
    pugi::xml_document document;
    loadXmlDocument(document, "ini/achievements.xml");
    UserData* save = UserData::shared();
    for (pugi::xml_node entry : document.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string name = entry.attribute("name").as_string();
        // Progress lives under the name: one that cannot be a key cannot count.
        if (!UserData::isValidKey(name)) {
            log("Achievements: skipped the achievement [%s]: its name cannot be a save-file key",
                name.c_str());
            continue;
        }
        Info info;
        info.desc = entry.attribute("desc").as_string();
        info.event = entry.attribute("event").as_string();
        info.award = entry.attribute("award").as_int();
        info.value = entry.attribute("value").as_int();
        info.pos = strToPoint(entry.attribute("pos").as_string());
        info.icon = std::string("images/achievements/") + entry.attribute("icon").as_string();
        info.progress = save->get(name, 0);
        _achievements[name] = info;
    }
}

void Achievements::process(const std::string& event, int count) {
    for (auto& [name, info] : _achievements) {
        if (info.event != event || info.progress >= info.value) continue;
        // Saved progress is outside input: it may sit at the int limits.
        info.progress =
            static_cast<int>(std::clamp<std::int64_t>(std::int64_t{info.progress} + count, INT_MIN, INT_MAX));
        UserData::shared()->write(name, info.progress);
        if (info.progress >= info.value && onComplete) {
            // A copy: the handler may replace itself.
            const auto callback = onComplete;
            callback(name);
        }
    }
}

}  // namespace engine
