// Image files as textures, each file decoded and uploaded once and kept by
// its full path.
//
// `addImage` decodes and uploads on the calling (main) thread.
// `addImageAsync` hands the decoding to one loader thread per cache, started
// by the first request; the decoded images come back to the main thread
// through a per-frame Scheduler step that uploads at most one image per
// frame and then calls the request's callback, so a burst of loads never
// stalls a frame. Every request gets its callback exactly once, with null
// when the file could not be read or decoded, unless it was unbound first.
//
// Threads: every public operation belongs to the main thread. The loader
// only reads files by absolute path and decodes; it looks at the texture map
// under a lock that every change of the map takes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    using Callback = std::function<void(Texture2D*)>;

    TextureCache() = default;
    // Stops the loader (it finishes what is queued) and releases every texture.
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // The texture of the file, decoded and cached on first use; null when the
    // file is not found or does not become a texture. Not autoreleased: the
    // cache holds it.
    Texture2D* addImage(const std::string& path);
    // The texture cached under `key`, else one made from the image and cached
    // there; null when the image does not become a texture.
    Texture2D* addImage(Image* image, const std::string& key);

    // Loads the file on the loader thread; the callback (may be empty) runs on
    // the main thread with the texture, or null on failure. A file already
    // cached calls back at once.
    virtual void addImageAsync(const std::string& path, const Callback& callback);
    // The requests for the file that have not called back yet never will.
    virtual void unbindImageAsync(const std::string& path);
    virtual void unbindAllImageAsync();

    // Looks up `key` as given, then as a file name.
    Texture2D* getTextureForKey(const std::string& key);
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // Lets the loader finish the queued requests and joins it; returns at once
    // when no loader runs. A later asynchronous request starts a new one.
    void waitForQuit();

    // One line per texture and a total.
    std::string dumpDebugInfo() const;

    std::size_t getTextureCount() const { return _textures.size(); }
    // Asynchronous requests that have not called back yet.
    int getPendingRequestCount() const { return static_cast<int>(_pending.size()); }
    // The per-frame step, scheduled while requests are pending: one result
    // turned into a texture and called back.
    void addImageAsyncCallBack(float dt);

private:
    // What the main thread remembers of a request, in request order.
    struct Pending {
        std::string fullPath;
        Callback callback;
    };
    // What the loader hands back, in request order; no image when it did not
    // decode (already cached, already decoded, or unreadable).
    struct Result {
        std::string fullPath;
        Image* image = nullptr;
    };

    void loadImages();
    // Whether the loader can skip the file: decoded and waiting, or cached.
    bool isCachedOrDecoded(const std::string& fullPath);

    void insertTexture(const std::string& key, Texture2D* texture);
    void eraseTexture(std::unordered_map<std::string, Texture2D*>::iterator entry);

    // Each holds one reference. Changed only on the main thread, always under
    // _texturesMutex; the main thread reads it without the lock.
    std::unordered_map<std::string, Texture2D*> _textures;
    std::mutex _texturesMutex;

    // Main thread only: the callbacks of the requests not yet delivered.
    std::deque<Pending> _pending;

    std::thread _loader;
    // Requests waiting for the loader, and its stop flag; the loader sleeps on
    // _sleepCondition with _requestMutex, so no wake-up is lost.
    std::mutex _requestMutex;
    std::condition_variable _sleepCondition;
    std::deque<std::string> _requests;
    bool _quitRequested = false;

    std::mutex _resultMutex;
    std::deque<Result> _results;
};

}  // namespace engine
