// The registry of sprite frames by name, filled from sprite sheets.
//
// A sheet is a property list naming the frames of one texture, in one of
// four formats (0 to 3; format 3 adds aliases). A sheet is read at most once
// per cache, by the name it was asked with; a frame name already known keeps
// the frame of the first sheet that defined it. The shared instance serves
// the sprites' frame-name operations; the game's image manager keeps a
// private one.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    // Releases the shared instance; the Director's purge calls it.
    static void destroyInstance();

    SpriteFrameCache();
    ~SpriteFrameCache() override;

    // Reads the sheet and its texture; a sheet that is not found, or whose
    // texture does not load, adds nothing (and is tried again next time).
    void addSpriteFramesWithFile(const std::string& sheet);
    // Adds the frames a sheet's dictionary lists, all of the given texture.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);

    // The frame of that name or alias, else null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

protected:
    // Every frame by its own name; aliases are not listed.
    const std::unordered_map<std::string, SpriteFrame*>& getSpriteFrames() const { return _spriteFrames; }

private:
    std::unordered_map<std::string, SpriteFrame*> _spriteFrames;  // each retained
    std::unordered_map<std::string, Value> _spriteFramesAliases;  // alias -> frame name
    std::unordered_set<std::string> _loadedFileNames;
};

}  // namespace engine
