/*
 * Keeps one shared, lazily created cache from names to animations. Each stored animation is
 * retained once and released when it is replaced, removed or the cache is destroyed.
 */
#include "engine/2d/AnimationCache.h"

#include "engine/2d/Animation.h"

namespace engine {

namespace {
AnimationCache* sharedAnimationCache = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    // Made on first request. After destroyInstance the pointer is null again, so the next request
    // makes a fresh cache.
    if (!sharedAnimationCache) sharedAnimationCache = new AnimationCache();
    return sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (!sharedAnimationCache) return;
    sharedAnimationCache->release();
    sharedAnimationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& [name, animation] : _animations)
        animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // The retain comes before the insert. Re-adding the animation already stored under a name
    // retains it and then releases the old value, which is the same object, so its count is
    // unchanged.
    animation->retain();
    auto [entry, inserted] = _animations.emplace(name, animation);
    if (!inserted) {
        entry->second->release();
        entry->second = animation;
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto found = _animations.find(name);
    if (found == _animations.end()) return;
    found->second->release();
    _animations.erase(found);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    const auto found = _animations.find(name);
    return found != _animations.end() ? found->second : nullptr;
}

}  // namespace engine
