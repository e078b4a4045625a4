// The image name space: registered sheet frames first, image files second.
#include "qk/ImageManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/2d/Animation.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/math/Rect.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Joins an atlas name to a frame name in `_frames` keys; `unloadAllAtlases` recovers the atlas
// name by cutting a key at the first occurrence.
constexpr const char* kSeparator = "::";

// A private cache for reading one sheet: it builds the frames and hands them
// over in name order.
class SpriteFrameCache2 : public SpriteFrameCache {
public:
    // Copies the cache's pointers into a map ordered by frame name, without retaining them;
    // `registerSheet` walks this copy.
    std::map<std::string, SpriteFrame*> getFramesList() const {
        return {getSpriteFrames().begin(), getSpriteFrames().end()};
    }
};

// The running Director's texture cache, or null when no Director is found; callers then skip cache
// work.
TextureCache* textureCache() {
    Director* director = Director::findInstance();
    return director ? director->getTextureCache() : nullptr;
}

}  // namespace

void ImageManager::onCreate() {
    Director::addPurgeHook([] { ImageManager::shared()->unloadAllAtlases(); });
}

ImageManager::~ImageManager() {
    // A frame registered under both a prefixed and a bare key was retained once per key, so it is
    // released once per key here.
    for (auto& [key, frame] : _frames)
        frame->release();
}

void ImageManager::loadAtlas(const std::string& sheet, const std::string& name) {
    registerSheet(sheet, name, false);
}

void ImageManager::loadAtlasUnderFileNames(const std::string& sheet, const std::string& name) {
    registerSheet(sheet, name, true);
}

void ImageManager::registerSheet(const std::string& sheet, const std::string& name, bool underFileNames) {
    auto* cache = new SpriteFrameCache2();
    cache->addSpriteFramesWithFile(sheet);
    // loadAtlas("ui/towers.plist", "") keys frames as "ui/towers.plist::tower1_0001.png".
    const std::string atlas = name.empty() ? sheet : name;
    const std::string prefix = atlas + kSeparator;
    for (const auto& [frameName, frame] : cache->getFramesList()) {
        // `emplace` never overwrites, and only an inserted key retains, so each map entry holds
        // exactly one reference.
        if (_frames.emplace(prefix + frameName, frame).second) frame->retain();
        // Only bare keys this call inserted are recorded, so unloading this atlas leaves a bare
        // name another atlas registered first.
        if (underFileNames && _frames.emplace(frameName, frame).second) {
            frame->retain();
            _fileNames[atlas].push_back(frameName);
        }
    }
    cache->release();
}

void ImageManager::unloadAtlas(const std::string& name) {
    // Held across the erasing: the frames may hold the last reference.
    Texture2D* texture = nullptr;
    // Releases and erases one entry, returning the next iterator; first it moves the held
    // reference onto the frame's texture when that differs, so `texture` ends as the last distinct
    // texture met.
    const auto drop = [&](std::map<std::string, SpriteFrame*>::iterator entry) {
        SpriteFrame* frame = entry->second;
        if (Texture2D* frameTexture = frame->getTexture(); frameTexture && frameTexture != texture) {
            frameTexture->retain();
            if (texture) texture->release();
            texture = frameTexture;
        }
        frame->release();
        return _frames.erase(entry);
    };
    const std::string prefix = name + kSeparator;
    // Map keys are sorted, so every key beginning with "name::" sits in one run starting at
    // `lower_bound`; the loop stops at the first key outside it.
    for (auto entry = _frames.lower_bound(prefix);
         entry != _frames.end() && entry->first.starts_with(prefix);)
        entry = drop(entry);
    if (const auto files = _fileNames.find(name); files != _fileNames.end()) {
        for (const std::string& key : files->second) {
            if (const auto entry = _frames.find(key); entry != _frames.end()) drop(entry);
        }
        _fileNames.erase(files);
    }
    // An unknown atlas name, or frames without textures, leave nothing to remove.
    if (!texture) return;
    // Our own reference keeps the texture valid while the cache removes it.
    if (TextureCache* cache = textureCache()) cache->removeTexture(texture);
    texture->release();
}

void ImageManager::unloadAllAtlases() {
    // Bare names first: what is left then all carries its atlas name.
    while (!_fileNames.empty())
        unloadAtlas(_fileNames.begin()->first);
    while (!_frames.empty()) {
        // `substr` copies the atlas name out before `unloadAtlas` erases the node `key` refers to;
        // each call removes this first key, so the loop ends.
        const std::string& key = _frames.begin()->first;
        unloadAtlas(key.substr(0, key.find(kSeparator)));
    }
}

void ImageManager::markAtlasForUnload(const std::string& name) {
    // A set: marking the same atlas twice stores it once.
    _markedForUnload.insert(name);
}

void ImageManager::unloadMarkedAtlases() {
    for (const std::string& name : _markedForUnload)
        unloadAtlas(name);
    // After the marked atlases, the texture cache also drops whatever textures it reports as
    // unused.
    if (TextureCache* cache = textureCache()) cache->removeUnusedTextures();
}

SpriteFrame* ImageManager::spriteFrame(const std::string& key) const {
    const auto found = _frames.find(key);
    return found != _frames.end() ? found->second : nullptr;
}

Sprite* ImageManager::sprite(const std::string& name) {
    Sprite* sprite = nullptr;
    // `shared()` because the method is static; a registered frame wins over a file of the same
    // name.
    if (SpriteFrame* frame = shared()->spriteFrame(name))
        sprite = Sprite::createWithSpriteFrame(frame);
    else
        sprite = Sprite::create(name);
    if (sprite) return sprite;
    log("Sprite with resource [%s] not created.", name.c_str());
    return Sprite::create();
}

Animation* createAnimation(const std::vector<std::string>& names, float duration) {
    if (names.empty()) {
        log("cannot create animation of no frames.");
        return nullptr;
    }
    std::vector<SpriteFrame*> frames;
    frames.reserve(names.size());
    ImageManager* images = ImageManager::shared();
    TextureCache* cache = textureCache();
    for (const std::string& name : names) {
        if (SpriteFrame* frame = images->spriteFrame(name)) {
            frames.push_back(frame);
            continue;
        }
        // A name that is not a registered frame loads its whole file; a 64 x 32 image gives
        // Rect(0, 0, 64, 32). Without a texture cache this step always fails.
        Texture2D* texture = cache ? cache->addImage(name) : nullptr;
        if (!texture) {
            log("%s", ("cannot create animation. Path [" + name + "].").c_str());
            return nullptr;
        }
        frames.push_back(SpriteFrame::create(
            name, Rect(0.0f, 0.0f, texture->getContentSize().width, texture->getContentSize().height)));
    }
    // The duration is spread evenly: 4 names over 1.0 s give 0.25 s per frame.
    return Animation::createWithSpriteFrames(frames, duration / static_cast<float>(frames.size()), 1);
}

Animation* createAnimation(const std::string& prefix, const std::vector<std::string>& parts,
                           const std::string& extension, float duration) {
    std::vector<std::string> names;
    names.reserve(parts.size());
    // Prefix "fx/boom_", parts {"1", "2"} and ".png" give "fx/boom_1.png" and "fx/boom_2.png".
    for (const std::string& part : parts)
        names.push_back(prefix + part + extension);
    return createAnimation(names, duration);
}

Animation* createAnimation(const std::string& prefix, int first, int last, const std::string& extension,
                           float duration) {
    const std::size_t width = std::max(std::to_string(first).size(), std::to_string(last).size());
    const int step = last < first ? -1 : 1;
    std::vector<std::string> parts;
    // The difference is taken in long long, so bounds at the ends of the int range cannot overflow
    // it.
    parts.reserve(static_cast<std::size_t>(std::abs(static_cast<long long>(last) - first)) + 1);
    // Steps toward `last` and stops after pushing it, so both bounds are included; 3 to 1 gives
    // "3", "2", "1".
    for (long long number = first;; number += step) {
        std::string digits = std::to_string(number);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        parts.push_back(std::move(digits));
        if (number == last) break;
    }
    return createAnimation(prefix, parts, extension, duration);
}

}  // namespace engine
