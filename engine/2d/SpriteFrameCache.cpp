/*
 * Loads sprite-sheet dictionaries into a process-wide table of retained frames keyed by name, plus
 * an alias table for format 3 sheets. `addSpriteFramesWithFile` reads a sheet, finds its texture
 * through the texture cache and remembers the sheet name, so a repeat call does nothing.
 * `addSpriteFramesWithDictionary` turns each frame entry into a pixel-valued `SpriteFrame` through
 * `readFrame`, which maps four known formats onto the same values. `getSpriteFrameByName` tries
 * frame names first, then aliases.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <cmath>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/math/MathUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* sharedSpriteFrameCache = nullptr;

constexpr std::size_t kReservedFrames = 20;

// The value under `key` when the map holds one of that type.
const Value* find(const ValueMap& map, const char* key, Value::Type type) {
    const auto found = map.find(key);
    return found != map.end() && found->second.getType() == type ? &found->second : nullptr;
}

// A key as a value; a missing key reads as 0, false or the empty text.
const Value& at(const ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : Value::Null;
}

struct FrameValues {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size untrimmedSize;
};

// The frame a frame dictionary describes in the given format; false for a
// format this cache does not know.
bool readFrame(const ValueMap& frame, int format, FrameValues* out) {
    switch (format) {
        case 0:
            out->rect = Rect(at(frame, "x").asFloat(), at(frame, "y").asFloat(), at(frame, "width").asFloat(),
                             at(frame, "height").asFloat());
            out->offset = Vec2(at(frame, "offsetX").asFloat(), at(frame, "offsetY").asFloat());
            // Some packers write the untrimmed size negative.
            out->untrimmedSize = Size(static_cast<float>(std::abs(at(frame, "originalWidth").asInt())),
                                      static_cast<float>(std::abs(at(frame, "originalHeight").asInt())));
            return true;
        case 1:
        case 2:
            out->rect = RectFromString(at(frame, "frame").asString());
            // Only format 2 records rotation; format 1 frames are never rotated.
            out->rotated = format == 2 && at(frame, "rotated").asBool();
            out->offset = PointFromString(at(frame, "offset").asString());
            out->untrimmedSize = SizeFromString(at(frame, "sourceSize").asString());
            return true;
        case 3: {
            const Size spriteSize = SizeFromString(at(frame, "spriteSize").asString());
            const Rect textureRect = RectFromString(at(frame, "textureRect").asString());
            // The origin comes from `textureRect`, but the size comes from `spriteSize`.
            out->rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            out->rotated = at(frame, "textureRotated").asBool();
            out->offset = PointFromString(at(frame, "spriteOffset").asString());
            out->untrimmedSize = SizeFromString(at(frame, "spriteSourceSize").asString());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use. `destroyInstance` releases it and clears the pointer, so a later call
    // builds a fresh, empty cache.
    if (!sharedSpriteFrameCache) sharedSpriteFrameCache = new SpriteFrameCache();
    return sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (!sharedSpriteFrameCache) return;
    sharedSpriteFrameCache->release();
    sharedSpriteFrameCache = nullptr;
}

SpriteFrameCache::SpriteFrameCache() {
    _spriteFrames.reserve(kReservedFrames);
    _spriteFramesAliases.reserve(kReservedFrames);
}

SpriteFrameCache::~SpriteFrameCache() {
    // Each frame was retained when added, so each is released once here.
    for (auto& [name, frame] : _spriteFrames)
        frame->release();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return;
    const std::string fullPath = files->fullPathForFilename(sheet);
    // Returns without loading when the file cannot be found or when this sheet name, as given
    // rather than as a full path, was loaded before.
    if (fullPath.empty() || _loadedFileNames.count(sheet) != 0) return;

    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    std::string texturePath;
    if (const Value* metadata = find(dictionary, "metadata", Value::Type::MAP))
        texturePath = at(metadata->asValueMap(), "textureFileName").asString();
    if (!texturePath.empty()) {
        // A texture named in the metadata is resolved relative to the sheet's location.
        texturePath = files->fullPathFromRelativeFile(texturePath, sheet);
    } else {
        // The texture beside the sheet, named like it; a name without an
        // extension gets one added.
        const std::size_t dot = sheet.find_last_of('.');
        const std::size_t slash = sheet.find_last_of('/');
        // A dot counts only within the last path part: `ui/icons.plist` gives `ui/icons.png`,
        // while `ui.v2/sheet` has no extension and gives `ui.v2/sheet.png`.
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        texturePath = (hasExtension ? sheet.substr(0, dot) : sheet) + ".png";
    }

    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    // The sheet is marked loaded only after its texture is found, so a failed load can be tried
    // again.
    if (!texture) return;
    addSpriteFramesWithDictionary(dictionary, texture);
    _loadedFileNames.insert(sheet);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
    const Value* frames = find(dictionary, "frames", Value::Type::MAP);
    if (!frames) return;
    int format = 0;
    // Without metadata, the format is 0.
    if (const Value* metadata = find(dictionary, "metadata", Value::Type::MAP))
        format = at(metadata->asValueMap(), "format").asInt();

    for (const auto& [name, value] : frames->asValueMap()) {
        // Entries that are not maps are skipped. A name already cached keeps its existing frame,
        // even when the new entry comes from another sheet.
        if (value.getType() != Value::Type::MAP || _spriteFrames.count(name) != 0) continue;
        const ValueMap& frameDictionary = value.asValueMap();
        FrameValues frame;
        // An unknown format skips every entry, so the sheet adds no frames.
        if (!readFrame(frameDictionary, format, &frame)) continue;
        if (format == 3) {
            if (const Value* aliases = find(frameDictionary, "aliases", Value::Type::VECTOR)) {
                for (const Value& alias : aliases->asValueVector())
                    _spriteFramesAliases[alias.asString()] = Value(name);
            }
        }
        SpriteFrame* spriteFrame = SpriteFrame::createWithTexture(texture, frame.rect, frame.rotated,
                                                                  frame.offset, frame.untrimmedSize);
        // `createWithTexture` returns an autoreleased frame; this retain is the cache's own and is
        // released in the destructor.
        spriteFrame->retain();
        _spriteFrames.emplace(name, spriteFrame);
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (auto found = _spriteFrames.find(name); found != _spriteFrames.end()) return found->second;
    // Aliases resolve one level only: an alias names a frame, which is then looked up directly.
    if (auto alias = _spriteFramesAliases.find(name); alias != _spriteFramesAliases.end()) {
        if (auto found = _spriteFrames.find(alias->second.asString()); found != _spriteFrames.end())
            return found->second;
    }
    // The returned frame is not retained for the caller.
    return nullptr;
}

}  // namespace engine
