// Achievements: named game events ("kill_enemies", "level_gold", ...) counted
// towards the targets listed in "ini/achievements.xml". Progress is kept in
// the save file under each achievement's name; when an achievement reaches
// its target, `onComplete` hears its name once, if someone listens then (the
// level scene sets it while it exists, so no handler outlives its scene).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/math/Vec2.h"
#include "qk/Singlton.h"

namespace engine {

class Achievements : public Singlton<Achievements> {
public:
    struct Info {
        std::string desc;
        std::string event;
        int award = 0;
        int value = 0;
        int progress = 0;
        Vec2 pos;
        std::string icon;
    };

    void onCreate() override {}

    // Reads "ini/achievements.xml" and the saved progress afresh, dropping
    // what was loaded before. A missing file leaves no achievements.
    void load();

    // Adds `count` to every incomplete achievement of the event, in name
    // order, and saves it. Progress is not capped at the target.
    void process(const std::string& event, int count);

    const std::map<std::string, Info>& achievements() const { return _achievements; }

    // Called with the name of an achievement that just reached its target.
    std::function<void(const std::string& name)> onComplete;

protected:
    Achievements() { load(); }
    friend class Singlton<Achievements>;

private:
    std::map<std::string, Info> _achievements;
};

}  // namespace engine
