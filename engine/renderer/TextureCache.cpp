/*
 * Maps full paths, or caller-chosen keys, to textures, and holds one reference to each. addImage
 * decodes and uploads on the calling thread. addImageAsync queues the path for one loader thread,
 * which decodes images into _results; a scheduled step, addImageAsyncCallBack, turns each result
 * into a texture in request order and calls its callback. _pending lines up one-to-one with the
 * requests and is never touched by the loader. _requests is guarded by _requestMutex and _results
 * by _resultMutex. Writes to _textures take _texturesMutex, because the loader reads the map.
 */
#include "engine/renderer/TextureCache.h"

#include <cstdio>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// A new texture of the image, or null when the upload fails.
Texture2D* makeTexture(Image* image) {
    // The reference from new is the one the cache keeps.
    auto* texture = new Texture2D();
    if (texture->initWithImage(image)) return texture;
    texture->release();
    return nullptr;
}

std::string fullPathOf(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    // Empty when there is no FileUtils; callers treat an empty path as not found.
    return files ? files->fullPathForFilename(path) : std::string();
}

}  // namespace

TextureCache::~TextureCache() {
    // The loader is joined first, so no other thread touches _requests or _results while they are
    // torn down.
    waitForQuit();
    // The step is scheduled only while something is pending.
    if (!_pending.empty()) {
        if (Director* director = Director::findInstance())
            director->getScheduler()->unschedule(schedule_selector(TextureCache::addImageAsyncCallBack),
                                                 this);
    }
    for (Result& result : _results) {
        // Each decoded image that never became a texture holds one reference.
        if (result.image) result.image->release();
    }
    for (auto& [key, texture] : _textures)
        texture->release();
}

std::string TextureCache::getDescription() const {
    return StringUtils::format("<TextureCache | Number of textures = %d>",
                               static_cast<int>(_textures.size()));
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty()) return nullptr;
    // Cached textures come back with no extra retain; the cache's reference keeps them alive until
    // they are removed.
    if (auto found = _textures.find(fullPath); found != _textures.end()) return found->second;

    auto* image = new Image();
    Texture2D* texture = image->initWithImageFile(fullPath) ? makeTexture(image) : nullptr;
    // The upload is done, so the image is released whether it succeeded or not.
    image->release();
    if (texture) insertTexture(fullPath, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // The key is checked before the image: an existing entry is returned even for a null image.
    if (auto found = _textures.find(key); found != _textures.end()) return found->second;
    if (!image) return nullptr;
    Texture2D* texture = makeTexture(image);
    if (texture) insertTexture(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, const Callback& callback) {
    const std::string fullPath = fullPathOf(path);
    if (auto found = _textures.find(fullPath); found != _textures.end()) {
        // A hit calls the callback at once, before this returns.
        if (callback) callback(found->second);
        return;
    }
    // If waitForQuit has stopped the loader, it is started again. _quitRequested is reset first,
    // or the new thread would return at once.
    if (!_loader.joinable()) {
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            _quitRequested = false;
        }
        _loader = std::thread([this] { loadImages(); });
    }
    if (_pending.empty()) {
        // The step is scheduled when the first request enters an empty queue; the step unschedules
        // itself when the queue empties.
        Director::getInstance()->getScheduler()->schedule(
            schedule_selector(TextureCache::addImageAsyncCallBack), this, 0, false);
    }
    // The pending entry goes in before the request, so it is there when the loader's result
    // reaches the step. An empty path is still queued and comes back as a null texture.
    _pending.push_back({fullPath, callback});
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requests.push_back(fullPath);
    }
    _sleepCondition.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    // The entries stay, with no callback, so _pending still lines up with the loader's results.
    for (Pending& pending : _pending) {
        if (pending.fullPath == fullPath) pending.callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (Pending& pending : _pending)
        pending.callback = nullptr;
}

void TextureCache::loadImages() {
    for (;;) {
        std::string fullPath;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock, [this] { return _quitRequested || !_requests.empty(); });
            // Quitting still finishes what was asked.
            if (_requests.empty()) return;
            fullPath = std::move(_requests.front());
            _requests.pop_front();
        }
        Image* image = nullptr;
        // An empty path (a file that was not found) has nothing to read.
        if (!fullPath.empty() && !isCachedOrDecoded(fullPath)) {
            image = new Image();
            if (!image->initWithImageFileThreadSafe(fullPath)) {
                image->release();
                image = nullptr;
            }
        }
        std::lock_guard<std::mutex> lock(_resultMutex);
        // A result is pushed for every request, with a null image for a skipped or failed decode,
        // so the step's order holds.
        _results.push_back({std::move(fullPath), image});
    }
}

bool TextureCache::isCachedOrDecoded(const std::string& fullPath) {
    // Results first: the main thread caches a texture before it drops the
    // result it came from.
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        for (const Result& result : _results) {
            if (result.image && result.fullPath == fullPath) return true;
        }
    }
    // The two locks are taken one after the other, never together.
    std::lock_guard<std::mutex> lock(_texturesMutex);
    return _textures.count(fullPath) != 0;
}

void TextureCache::addImageAsyncCallBack(float) {
    // The result stays queued until its texture is in the map, so the loader
    // always sees the file in one place or the other and never decodes it twice.
    Result result;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        if (_results.empty()) return;
        // Copied, not popped; it is popped only after the texture is inserted.
        result = _results.front();
    }
    // The loader answers every request, in order.
    ENGINE_ASSERT(!_pending.empty() && _pending.front().fullPath == result.fullPath);
    // The callback is moved out before the entry is popped.
    Callback callback = std::move(_pending.front().callback);
    _pending.pop_front();

    // A texture made meanwhile (a synchronous load, or an earlier request for
    // the same file) is the one everybody shares.
    Texture2D* texture = nullptr;
    if (auto found = _textures.find(result.fullPath); found != _textures.end()) {
        texture = found->second;
    } else if (result.image) {
        // The texture is made here, on the main thread; the loader only decodes.
        texture = makeTexture(result.image);
        if (texture) insertTexture(result.fullPath, texture);
    }
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        _results.pop_front();
    }
    if (result.image) result.image->release();

    // The callback may ask for more: the step stays while anything is pending.
    if (callback) callback(texture);
    if (_pending.empty()) {
        Director::getInstance()->getScheduler()->unschedule(
            schedule_selector(TextureCache::addImageAsyncCallBack), this);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) {
    if (auto found = _textures.find(key); found != _textures.end()) return found->second;
    // The key is tried as given, then as a resolved path, so both custom keys and relative paths
    // are found.
    if (auto found = _textures.find(fullPathOf(key)); found != _textures.end()) return found->second;
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end()) found = _textures.find(fullPathOf(key));
    if (found != _textures.end()) eraseTexture(found);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto entry = _textures.begin(); entry != _textures.end(); ++entry) {
        if (entry->second == texture) {
            eraseTexture(entry);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto entry = _textures.begin(); entry != _textures.end();) {
        auto next = std::next(entry);
        // A count of 1 means only the cache holds the texture. next is taken first because erasing
        // invalidates entry.
        if (entry->second->getReferenceCount() == 1) eraseTexture(entry);
        entry = next;
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> textures;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // The map is swapped out under the lock, so the releases run without holding it.
        textures.swap(_textures);
    }
    for (auto& [key, texture] : textures)
        texture->release();
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _quitRequested = true;
    }
    _sleepCondition.notify_one();
    // Requests still queued are finished first, because loadImages returns only once the queue is
    // empty.
    if (_loader.joinable()) _loader.join();
}

std::string TextureCache::dumpDebugInfo() const {
    std::string text;
    char line[4096];
    unsigned long totalBytes = 0;
    for (const auto& [key, texture] : _textures) {
        const unsigned long bpp = texture->getBitsPerPixelForFormat();
        const unsigned long wide = static_cast<unsigned long>(texture->getPixelsWide());
        const unsigned long high = static_cast<unsigned long>(texture->getPixelsHigh());
        // 256 x 256 at 32 bpp is 262144 bytes, which is 256 KB. A format reported as 0 bpp counts
        // as 0.
        const unsigned long bytes = wide * high * bpp / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()), wide, high, static_cast<long>(bpp),
                      bytes / 1024);
        text += line;
    }
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(_textures.size()), totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    text += line;
    return text;
}

void TextureCache::insertTexture(const std::string& key, Texture2D* texture) {
    std::lock_guard<std::mutex> lock(_texturesMutex);
    // The write takes the lock because the loader reads the map in isCachedOrDecoded.
    _textures.emplace(key, texture);
}

void TextureCache::eraseTexture(std::unordered_map<std::string, Texture2D*>::iterator entry) {
    Texture2D* texture = entry->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(entry);
    }
    // The texture is released after the lock is let go.
    texture->release();
}

}  // namespace engine
