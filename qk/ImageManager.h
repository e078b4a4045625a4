// One name space for every image the game shows, and frame animations built
// from it.
//
// A name is either a frame of a sprite sheet registered here, written as the
// atlas name, "::" and the frame name ("towers::tower1_0001.png"), or a plain
// image file. Sheets are registered and dropped whole, under the atlas name
// they were loaded with, as screens and levels need them. A shared page (a
// sheet of pictures that are also files, each frame named by its file) may
// also stand in for those files while it is registered.
//
// The manager lives for the process, but the frames it keeps hold GL
// textures: every atlas is unloaded first thing in the Director's purge.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qk/Singlton.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class ImageManager : public Singlton<ImageManager> {
public:
    // Books the unloading of every atlas at the Director's purge.
    void onCreate() override;

    // Registers every frame of the sheet under "name::frame" (the sheet path
    // stands for an empty name). Keys already registered keep their frame; a
    // sheet or texture that does not load registers nothing.
    void loadAtlas(const std::string& sheet, const std::string& name);
    // As `loadAtlas`, and every frame under its bare frame name too, the
    // image file it copies ("images/square.png"): sprites and animations
    // of those names then draw from the one page. A bare name already
    // registered keeps its frame.
    void loadAtlasUnderFileNames(const std::string& sheet, const std::string& name);
    // Drops every frame registered under the atlas name, the bare names it
    // registered included, and removes their texture from the texture cache.
    void unloadAtlas(const std::string& name);
    void unloadAllAtlases();

    // The level-loading scene marks the atlases of a level; the world map
    // unloads them. Marks stay: every later call unloads them again.
    void markAtlasForUnload(const std::string& name);
    void unloadMarkedAtlases();

    // The frame registered under the key, or null.
    SpriteFrame* spriteFrame(const std::string& key) const;

    // A sprite of the registered frame, else of the image file. A name that
    // is neither is logged and gives an empty sprite (no image, 0 x 0), which
    // callers may add and run actions on like any other.
    static Sprite* sprite(const std::string& name);

private:
    friend class Singlton<ImageManager>;
    ImageManager() = default;
    ~ImageManager();

    void registerSheet(const std::string& sheet, const std::string& name, bool underFileNames);

    std::map<std::string, SpriteFrame*> _frames;  // each retained
    // Per atlas name, the bare keys it put into `_frames`.
    std::map<std::string, std::vector<std::string>> _fileNames;
    std::set<std::string> _markedForUnload;
};

// Frame animations of one loop whose frames together last `duration`
// seconds. Each name is a registered frame, else a whole image file. Null,
// after a log line, for an empty list or a name that is neither.
Animation* createAnimation(const std::vector<std::string>& names, float duration);
// The names prefix + part + extension, for each part in order.
Animation* createAnimation(const std::string& prefix, const std::vector<std::string>& parts,
                           const std::string& extension, float duration);
// The parts are the numbers first to last (counting down when last < first),
// zero-padded to the digits of the wider bound: 1 to 12 give "01" to "12".
Animation* createAnimation(const std::string& prefix, int first, int last, const std::string& extension,
                           float duration);

}  // namespace engine
