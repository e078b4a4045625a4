// The registry of named frame animations. A sprite can show a frame of an
// animation stored here by name.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Animation;

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    // Releases the shared instance; the Director's purge calls it.
    static void destroyInstance();

    ~AnimationCache() override;

    // Stores (retains) the animation under the name, replacing one stored there.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // The animation stored under the name, else null.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache() = default;

    std::unordered_map<std::string, Animation*> _animations;  // each retained
};

}  // namespace engine
