// Strike figures from "ini/skills.xml" and the save file.
#include "Classes/game/SkillParams.h"

#include <pugixml.hpp>

#include <string>

#include "Classes/support/Truncate.h"
#include "Classes/support/UserData.h"
#include "qk/Common.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// Used by load only when the parse fails for a reason other than a missing file.
constexpr float kDamagedFileStrikeTime = 30.0f;

// A missing child or "value" attribute, or an empty document with a null root, reads as 0 through
// pugixml's null-node handling.
float fileValue(const pugi::xml_node& root, const char* key) {
    return root.child(key).attribute("value").as_float(0.0f);
}

// Hands UserData::get the current figure as its default argument.
void overrideFloat(float& field, const char* key) {
    field = UserData::shared()->get(key, field);
}

// The default goes in truncated to an int and the result comes back as a whole float: a file value
// of 2.7 is offered as 2.
void overrideWhole(float& field, const char* key) {
    field = static_cast<float>(UserData::shared()->get(key, truncateToInt(field)));
}

}  // namespace

void SkillParams::load(const char* path) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = loadXmlDocument(document, path);
    const pugi::xml_node root = document.document_element();

    desantCooldown = fileValue(root, "desant_colldown");
    desantLifetime = fileValue(root, "desant_lifetime");
    airplaneCooldown = fileValue(root, "airplane_colldown");
    distanceToRoad = fileValue(root, "distance_to_road");
    landmineCooldown = fileValue(root, "landmine_colldown");
    swatCooldown = fileValue(root, "swat_colldown");
    hero3botCooldown = fileValue(root, "hero3bot_colldown");
    swatCount = fileValue(root, "swat_count");
    swatLifetime = fileValue(root, "swat_lifetime");
    hero3botCount = fileValue(root, "hero3bot_count");
    hero3botLifetime = fileValue(root, "hero3bot_lifetime");
    // File figures are read first and the fallback goes over them, so the saved overrides below
    // still win over the 30 s values.
    if (!result && result.status != pugi::status_file_not_found) {
        desantCooldown = kDamagedFileStrikeTime;
        desantLifetime = kDamagedFileStrikeTime;
        airplaneCooldown = kDamagedFileStrikeTime;
    }

    // distanceToRoad has no saved override; only the file sets it.
    overrideFloat(desantCooldown, "desant_cooldown");
    overrideFloat(desantLifetime, "desant_lifetime");
    overrideFloat(airplaneCooldown, "airplane_cooldown");
    overrideFloat(landmineCooldown, "landmine_cooldown");
    overrideFloat(swatCooldown, "swat_cooldown");
    overrideWhole(swatCount, "swat_count");
    overrideWhole(swatLifetime, "swat_lifetime");
    overrideFloat(hero3botCooldown, "hero3bot_cooldown");
    overrideWhole(hero3botCount, "hero3bot_count");
    overrideWhole(hero3botLifetime, "hero3bot_lifetime");

    // assign resets every record to its defaults, so a repeat load keeps no rate from before.
    swat.assign(kLevels, Swat());
    hero3bot.assign(kLevels, Hero3Bot());
    landmine.assign(kLevels, Landmine());
    for (int i = 0; i < kLevels; ++i) {
        // Level i reads the element named "level" plus i, "level0" to "level3"; a missing element
        // or attribute gives a rate of 1 and a mine count of 1.
        const std::string level = "level" + toStr(i);
        const pugi::xml_node swatLevel = root.child("swat").child(level.c_str());
        swat[i].cooldownRate = swatLevel.attribute("cooldownrate").as_float(1.0f);
        swat[i].lifetimeRate = swatLevel.attribute("lifitimerate").as_float(1.0f);
        const pugi::xml_node botLevel = root.child("hero3bot").child(level.c_str());
        hero3bot[i].cooldownRate = botLevel.attribute("cooldownrate").as_float(1.0f);
        hero3bot[i].lifetimeRate = botLevel.attribute("lifitimerate").as_float(1.0f);
        const pugi::xml_node mineLevel = root.child("landmine").child(level.c_str());
        landmine[i].cooldownRate = mineLevel.attribute("cooldownrate").as_float(1.0f);
        landmine[i].count = mineLevel.attribute("count").as_uint(1);
    }
}

}  // namespace engine
