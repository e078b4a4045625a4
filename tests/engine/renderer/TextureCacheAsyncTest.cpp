// The texture cache's loader thread: decoding off the main thread, one
// upload per frame through the Scheduler, callbacks on failure, unbinding,
// and the purge joining the loader before the file utilities go. test.sh
// also runs these tests alone under ThreadSanitizer.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/TextureFiles.h"

namespace engine {
namespace {

// Counts this process's threads as the entries of /proc/self/task, skipping the '.' and '..'
// entries; it gives 0 if the directory can't be opened.
int threadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

// The counting file utilities are installed before the cache is fetched, so every read, on either
// thread, shows up in files->reads.
class TextureCacheAsyncTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        files = texturefiles::CountingFileUtils::install();
        cache = director->getTextureCache();
    }

    // Writes a solid size x size PNG into the scratch directory and returns its full path, which
    // is also the cache key.
    std::string png(const std::string& name, Color4B colour, int size = 2) {
        return dir.write(name, texturefiles::solidPNG(size, size, colour));
    }

    // True while the cache's per-frame upload step is scheduled on the Director's Scheduler for
    // this cache.
    bool stepScheduled() const {
        return director->getScheduler()->isScheduled(schedule_selector(TextureCache::addImageAsyncCallBack),
                                                     cache);
    }

    // Runs one frame of the Scheduler and counts it.
    void frame() {
        // The frame number goes into each Delivery, so tests can tell whether two callbacks came
        // in the same frame.
        director->getScheduler()->update(1.0f / 60);
        ++frames;
    }

    // Frames until every request has called back (the loader works meanwhile).
    void deliverAll() {
        // A 20-second deadline turns a loader that never answers into a failure instead of a hang;
        // a fatal assertion here leaves only this helper, and the test goes on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (cache->getPendingRequestCount() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the loader never answered";
            frame();
            // Sleeping between frames lets the loader thread run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits until the loader has read `count` files, without running a frame.
    void waitForReads(int count) {
        // No frame runs here, so decoded images stay queued and no upload can start; the atomic
        // counter is read across threads.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (files->reads < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the loader never read";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Holds one callback's name and texture plus the frame count when it ran.
    struct Delivery {
        std::string name;
        Texture2D* texture;
        int frame;
    };
    // The callback captures the fixture and a copy of the name, and appends a Delivery stamped
    // with the current frame.
    TextureCache::Callback record(const std::string& name) {
        return [this, name](Texture2D* texture) { delivered.push_back({name, texture, frames}); };
    }

    testsupport::TempDirectory dir;
    texturefiles::CountingFileUtils* files = nullptr;
    TextureCache* cache = nullptr;
    int frames = 0;
    std::vector<Delivery> delivered;
};

// A file already in the cache is answered synchronously: no loader thread, no pending request and
// no upload step.
TEST_F(TextureCacheAsyncTest, CachedFileCallsBackAtOnceWithoutAThread) {
    const std::string red = png("red.png", Color4B(255, 0, 0, 255));
    Texture2D* texture = cache->addImage(red);
    ASSERT_NE(texture, nullptr);
    // Counted after the synchronous load, so only the async request could add a thread.
    const int threads = threadCount();
    cache->addImageAsync(red, record("red"));
    ASSERT_EQ(delivered.size(), 1u) << "called back on the calling thread, before returning";
    EXPECT_EQ(delivered[0].texture, texture);
    EXPECT_EQ(threadCount(), threads) << "no loader started";
    EXPECT_EQ(cache->getPendingRequestCount(), 0);
    EXPECT_FALSE(stepScheduled());
}

TEST_F(TextureCacheAsyncTest, DecodedImagesBecomeTexturesOnePerFrameInRequestOrder) {
    const std::vector<std::pair<std::string, Color4B>> images = {{"red.png", Color4B(255, 0, 0, 255)},
                                                                 {"green.png", Color4B(0, 255, 0, 255)},
                                                                 {"blue.png", Color4B(0, 0, 255, 255)}};
    // All three are requested before any frame runs.
    for (const auto& [name, colour] : images)
        cache->addImageAsync(png(name, colour), record(name));
    EXPECT_TRUE(stepScheduled());
    EXPECT_EQ(cache->getPendingRequestCount(), 3);
    EXPECT_EQ(cache->getTextureCount(), 0u) << "nothing is uploaded before a frame";
    // Waiting for all three reads first means every image is ready before the first frame, so
    // deliveries in separate frames show the one-per-frame limit rather than the loader's pace.
    waitForReads(3);
    deliverAll();

    ASSERT_EQ(delivered.size(), 3u);
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i].first);
        EXPECT_EQ(delivered[i].name, images[i].first);
        ASSERT_NE(delivered[i].texture, nullptr);
        // Keys are full paths: the scratch directory joined with the name.
        EXPECT_EQ(cache->getTextureForKey(dir / images[i].first), delivered[i].texture);
        if (i > 0) {
            EXPECT_GT(delivered[i].frame, delivered[i - 1].frame) << "one upload per frame";
        }
    }
    EXPECT_FALSE(stepScheduled()) << "the step goes when nothing is pending";
}

TEST_F(TextureCacheAsyncTest, SecondRequestForADecodedFileDecodesNothingMore) {
    const std::string red = png("red.png", Color4B(255, 0, 0, 255));
    // Both requests come before any frame. The file is read once, both callbacks get the same
    // texture, and its only reference stays the cache's.
    cache->addImageAsync(red, record("first"));
    cache->addImageAsync(red, record("second"));
    deliverAll();
    EXPECT_EQ(files->reads, 1);
    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[0].texture, nullptr);
    EXPECT_EQ(delivered[1].texture, delivered[0].texture);
    EXPECT_EQ(delivered[0].texture->getReferenceCount(), 1u);
}

TEST_F(TextureCacheAsyncTest, UploadsWhileTheLoaderWorksDecodeEachFileOnce) {
    // The main thread caches textures while the loader looks the next files
    // up: each file asked for twice is still read once.
    constexpr int kFiles = 40;
    // Iteration i asks for file i and for file i / 2, then runs a frame, so uploads overlap the
    // loader's reads. Files 0 to 19 are asked for again by later iterations and files 20 to 39
    // only once: 80 requests, yet exactly 40 reads.
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.push_back(png("file" + std::to_string(i) + ".png", Color4B(i, 0, 0, 255), 16));
    for (int i = 0; i < kFiles; ++i) {
        cache->addImageAsync(paths[i], record(paths[i]));
        cache->addImageAsync(paths[i / 2], record(paths[i / 2]));
        frame();
    }
    deliverAll();
    EXPECT_EQ(files->reads, kFiles);
    ASSERT_EQ(delivered.size(), 2u * kFiles);
    for (const Delivery& delivery : delivered)
        EXPECT_EQ(delivery.texture, cache->getTextureForKey(delivery.name)) << delivery.name;
    EXPECT_EQ(cache->getTextureCount(), static_cast<std::size_t>(kFiles));
}

TEST_F(TextureCacheAsyncTest, FilesThatDoNotLoadCallBackWithNull) {
    // A .png whose contents do not decode, a missing file in the scratch directory, and a relative
    // name that resolves nowhere. Each calls back with null, nothing is cached, and the upload
    // step is removed.
    const std::string corrupt = dir.write("corrupt.png", "\x89PNG\r\n\x1a\n broken");
    for (const std::string& path : {dir / "missing.png", corrupt, std::string("nowhere.png")})
        cache->addImageAsync(path, record(path));
    deliverAll();
    ASSERT_EQ(delivered.size(), 3u);
    for (const Delivery& delivery : delivered)
        EXPECT_EQ(delivery.texture, nullptr) << delivery.name;
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_FALSE(stepScheduled());
}

TEST_F(TextureCacheAsyncTest, UnboundRequestsCallNothingButStillCache) {
    const std::string red = png("red.png", Color4B(255, 0, 0, 255));
    const std::string green = png("green.png", Color4B(0, 255, 0, 255));
    const std::string blue = png("blue.png", Color4B(0, 0, 255, 255));
    cache->addImageAsync(red, record("red"));
    cache->addImageAsync(green, record("green"));
    cache->addImageAsync(red, record("red again"));
    // Red has been read, so the unbind comes while it is in flight; its second request, queued
    // behind green, is silenced too.
    waitForReads(1);
    cache->unbindImageAsync(red);
    deliverAll();
    ASSERT_EQ(delivered.size(), 1u) << "every request for the unbound file is silenced";
    EXPECT_EQ(delivered[0].name, "green");
    // Unbinding drops callbacks only; the texture still lands in the cache.
    EXPECT_NE(cache->getTextureForKey(red), nullptr);

    delivered.clear();
    cache->addImageAsync(blue, record("blue"));
    // Unbinding everything silences blue's callback in the same way.
    cache->unbindAllImageAsync();
    deliverAll();
    EXPECT_TRUE(delivered.empty());
    EXPECT_NE(cache->getTextureForKey(blue), nullptr);
}

TEST_F(TextureCacheAsyncTest, CallbackMayRequestMoreAndItArrivesLater) {
    const std::string red = png("red.png", Color4B(255, 0, 0, 255));
    const std::string green = png("green.png", Color4B(0, 255, 0, 255));
    // This callback runs during a frame and adds a request; deliverAll keeps running frames until
    // that one is answered too.
    cache->addImageAsync(red, [&](Texture2D* texture) {
        delivered.push_back({"red", texture, frames});
        cache->addImageAsync(green, record("green"));
    });
    deliverAll();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].name, "green");
    EXPECT_NE(delivered[1].texture, nullptr);
    EXPECT_FALSE(stepScheduled());
}

TEST_F(TextureCacheAsyncTest, PurgeWithRequestsQueuedJoinsTheLoaderBeforeTheFilesGo) {
    // Enough work that the loader is still reading when the purge comes; a
    // loader that outlived the file utilities would read through freed memory.
    const std::string big = texturefiles::solidPNG(256, 256, Color4B::WHITE);
    // Thirty PNGs of 256 x 256 keep the loader busy when end() is called.
    for (int i = 0; i < 30; ++i)
        cache->addImageAsync(dir.write("big" + std::to_string(i) + ".png", big), record("big"));
    // end() alone leaves the Director running; the following mainLoop() performs the purge, after
    // which no instance is found.
    director->end();
    director->mainLoop();
    EXPECT_EQ(Director::findInstance(), nullptr);
    EXPECT_TRUE(delivered.empty()) << "a purged cache calls nobody back";
}

}  // namespace
}  // namespace engine
