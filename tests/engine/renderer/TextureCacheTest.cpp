// The texture cache's synchronous side on a real context: one decode per
// file, failures, the removals, the debug texts, the console's "texture"
// command and the Director's ownership. The loader thread is tested in
// TextureCacheAsyncTest.cpp.
#include "engine/renderer/TextureCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/2d/Sprite.h"
#include "engine/base/Console.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/TextureFiles.h"

namespace engine {
namespace {

// Each test starts with a 4 x 2 red and a 2 x 2 blue PNG in its scratch directory, and with
// counting file utilities so decodes can be counted.
class TextureCacheTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        GLContextTest::SetUp();
        files = texturefiles::CountingFileUtils::install();
        cache = director->getTextureCache();
        red = dir.write("red.png", texturefiles::solidPNG(4, 2, Color4B(255, 0, 0, 255)));
        blue = dir.write("blue.png", texturefiles::solidPNG(2, 2, Color4B(0, 0, 255, 255)));
    }

    // The texture drawn over the view, read back at the centre.
    Color4B drawn(Texture2D* texture) {
        GL::bindTexture2D(texture->getName());
        // Blending off and a transparent-black clear make the read-back pixel the texture's colour
        // alone.
        GL::blendFunc(GL_ONE, GL_ZERO);
        clear(0, 0, 0, 0);
        draw(GLProgramState::getOrCreateWithGLProgram(texture->getGLProgram()), quad(0, 0, kSize, kSize));
        return pixel(kSize / 2, kSize / 2);
    }

    testsupport::TempDirectory dir;
    texturefiles::CountingFileUtils* files = nullptr;
    TextureCache* cache = nullptr;
    std::string red;
    std::string blue;
};

TEST_F(TextureCacheTest, EachFileIsDecodedOnceAndSharedByFullPath) {
    // With the scratch directory as the search path, "red.png" resolves to the same full path the
    // first call used, which is the key.
    files->setSearchPaths({dir.path()});
    Texture2D* first = cache->addImage(red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage(red), first);
    EXPECT_EQ(cache->addImage("red.png"), first) << "a relative name resolves to the same full path";
    // Three requests, one read.
    EXPECT_EQ(files->reads, 1);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the cache holds the only reference";
    EXPECT_EQ(cache->getTextureForKey("red.png"), first);
    EXPECT_EQ(cache->getTextureForKey(red), first);
    // The width comes from the 4 x 2 file.
    EXPECT_EQ(first->getPixelsWide(), 4);
    EXPECT_EQ(drawn(first), Color4B(255, 0, 0, 255));
}

TEST_F(TextureCacheTest, FilesThatDoNotBecomeTexturesGiveNullAndCacheNothing) {
    // Four failures: an empty path, a missing file, a .png whose contents do not decode, and the
    // first 60 bytes of a valid 8 x 8 PNG.
    const std::string corrupt = dir.write("corrupt.png", "\x89PNG\r\n\x1a\n not really");
    const std::string truncated =
        dir.write("truncated.png", texturefiles::solidPNG(8, 8, Color4B::WHITE).substr(0, 60));
    // Both streams are captured: stderr must stay silent while the engine's log on stdout names
    // the PNG error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const std::string& path : {std::string(), dir / "missing.png", corrupt, truncated}) {
        EXPECT_EQ(cache->addImage(path), nullptr) << path;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(errors, "") << "the decoder says nothing past the engine's log";
    EXPECT_NE(logged.find("png: "), std::string::npos) << logged;
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // A null image under a key not yet cached gives null rather than an entry.
    EXPECT_EQ(cache->addImage(nullptr, "/nothing"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, ImagesAreCachedUnderTheirOwnKey) {
    auto* image = new Image();
    const unsigned char green[4] = {0, 255, 0, 255};
    // One green pixel of 4 bytes, at 8 bits per component.
    ASSERT_TRUE(image->initWithRawData(green, 4, 1, 1, 8));
    Texture2D* texture = cache->addImage(image, "/engine_2x2_white_image");
    // Released right after, because the cache keeps the texture, not the image.
    image->release();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage(nullptr, "/engine_2x2_white_image"), texture) << "a cached key needs no image";
    EXPECT_EQ(cache->getTextureForKey("/engine_2x2_white_image"), texture);
    EXPECT_EQ(drawn(texture), Color4B(0, 255, 0, 255));
}

TEST_F(TextureCacheTest, RemovalsReleaseOnlyWhatTheyName) {
    Texture2D* kept = cache->addImage(red);
    Texture2D* unused = cache->addImage(blue);
    ASSERT_TRUE(kept && unused);
    Sprite* sprite = Sprite::createWithTexture(kept);
    ASSERT_NE(sprite, nullptr);
    // The sprite's reference marks red as used. removeUnusedTextures drops only blue, whose single
    // reference was the cache's, and leaves red at 2.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(red), kept);
    EXPECT_EQ(cache->getTextureForKey(blue), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 2u);

    // A null texture and an uncached key are both ignored.
    cache->removeTexture(nullptr);
    cache->removeTextureForKey(dir / "not-cached.png");
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // Removing from the cache drops only its own reference; the sprite's keeps the texture alive.
    cache->removeTexture(kept);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the sprite's";
    EXPECT_EQ(sprite->getTexture(), kept);

    ASSERT_NE(cache->addImage(red), nullptr);
    // Removal by full-path key works the same way as removal by texture.
    cache->removeTextureForKey(red);
    EXPECT_EQ(cache->getTextureForKey(red), nullptr);
    cache->addImage(red);
    cache->addImage(blue);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, DebugTextsListEveryTextureWithItsSize) {
    // An empty cache still prints the totals line.
    EXPECT_EQ(cache->dumpDebugInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
    const std::string big = dir.write("big.png", texturefiles::solidPNG(64, 32, Color4B::WHITE));
    Texture2D* texture = cache->addImage(big);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");
    // 64 x 32 pixels x 4 bytes is 8192 bytes, or 8 KB, and 8 / 1024 MB prints as 0.01 with two
    // decimals.
    EXPECT_EQ(cache->dumpDebugInfo(), "\"" + big + "\" rc=1 id=" + std::to_string(texture->getName()) +
                                          " 64 x 32 @ 32 bpp => 8 KB\n"
                                          "TextureCache dumpDebugInfo: 1 textures, for 8 KB (0.01 MB)\n");
}

TEST_F(TextureCacheTest, ConsoleFlushesAndListsOnTheMainThread) {
    int pipe[2];
    // Non-blocking, so the read loop stops with -1 once the pipe is empty instead of waiting.
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    const auto read = [&] {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(pipe[0], buffer, sizeof(buffer))) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    };
    // The extra reference marks red as in use, so the flush keeps it; blue has only the cache's
    // reference.
    Texture2D* held = cache->addImage(red);
    held->retain();
    cache->addImage(blue);

    Console* console = director->getConsole();
    console->runCommand(pipe[1], "texture flush");
    EXPECT_EQ(cache->getTextureCount(), 2u) << "nothing happens off the main thread";
    // The queued command runs only when the Scheduler updates.
    director->getScheduler()->update(0);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(red), held);

    console->runCommand(pipe[1], "texture");
    EXPECT_EQ(read(), "");
    // The listing also waits for the Scheduler, then matches dumpDebugInfo.
    director->getScheduler()->update(0);
    EXPECT_EQ(read(), cache->dumpDebugInfo());

    console->runCommand(pipe[1], "texture all");
    // An unknown argument is answered at once, with no frame needed.
    EXPECT_EQ(read(), "Unsupported argument: 'all'. Supported arguments: 'flush' or nothing");
    // Drops the reference taken above.
    held->release();
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace engine
