// A layer that loads a queue of textures one after another through the
// texture cache's loader thread, registers the sprite sheets of each texture
// with the image manager as it arrives, shows the progress on a bar, and
// calls back once when the last texture is in.
//
// Loading starts when `addPlists` fills an empty queue, or when the layer
// enters the running scene with textures not yet asked for. A layer that
// enters with nothing to load calls back on the next frame. Textures load in
// RGBA4444 until the loader is done.
//
// Each request in flight keeps the layer alive. A layer taken out of its
// parent before the end stops once the request in flight arrives and never
// calls back.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Layer.h"

namespace engine {

class ProgressTimer;
class Sprite;
class Texture2D;

class LayerLoader : public Layer {
public:
    using Callback = std::function<void()>;
    // (sheet path, atlas name); an empty name registers under the path.
    using Atlas = std::pair<std::string, std::string>;

    // Autoreleased; each image path is queued as it stands.
    static LayerLoader* create(const std::vector<std::string>& images, const Callback& onLoaded);

    // Queues the texture of every sheet whose path ends in ".plist" (the same
    // path ending in ".png"); other sheets are never loaded nor registered.
    void addPlists(const std::vector<Atlas>& atlases);

    int getLoadedCount() const { return _loadedCount; }
    int getQueueLength() const { return static_cast<int>(_textureQueue.size()); }
    ProgressTimer* getProgressBar() const { return _progressBar; }

    void onEnter() override;
    void setParent(Node* parent) override;
    // Runs only the frame after entering with nothing to load.
    void update(float delta) override;

private:
    LayerLoader();

    void loadNext();
    void onTextureLoaded(const std::string& key, Texture2D* texture);
    void finish();
    // Taken out of the tree it was added to (removed, or its parent deleted).
    bool isAbandoned() { return _wasAdded && !getParent(); }

    std::vector<std::pair<std::string, std::string>> _textureQueue;  // (key, texture path)
    std::vector<Atlas> _atlases;
    int _loadedCount = 0;
    Callback _onLoaded;
    Sprite* _background = nullptr;
    ProgressTimer* _progressBar = nullptr;
    bool _requestInFlight = false;
    bool _calledBack = false;
    bool _wasAdded = false;
};

}  // namespace engine
