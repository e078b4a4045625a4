// The committed pictures as the engine itself reads and draws them: every
// sprite sheet under assets/images loads through the sprite-frame cache, and
// one frame of each animation (unit or tower, action; effect) draws exactly
// where its sheet says; a frame named by a picture file draws exactly as
// that file does; every other picture loads into a texture of the size its
// file's header gives. The art pipeline's own check reads the same files
// with Python's decoders; this one catches what only the engine can get wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/math/MathUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/GLContextTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string assetsDir() {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    return (source != nullptr ? fs::path(source) : fs::current_path()).append("assets").string();
}

// Paths below assets/, such as "images/units/creeps.plist", sorted.
std::vector<std::string> imagesWithExtensions(const std::set<std::string>& extensions) {
    std::vector<std::string> found;
    const fs::path root = assetsDir();
    for (const auto& entry : fs::recursive_directory_iterator(root / "images"))
        if (entry.is_regular_file() && extensions.count(entry.path().extension().string()) != 0)
            found.push_back(entry.path().lexically_relative(root).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

// The animation a frame belongs to: its name without the frame number and
// the facing, so "creep_fast_walk_45_0003.png" and "lighting0002.png" give
// "creep_fast_walk" and "lighting". A name without a frame number stands alone.
std::string animationOf(const std::string& frame) {
    std::string_view name = frame;
    constexpr std::size_t kDigits = 4;
    if (!name.ends_with(".png") || name.size() < 4 + kDigits) return frame;
    name.remove_suffix(4);
    if (!std::all_of(name.end() - kDigits, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return frame;
    name.remove_suffix(kDigits);
    if (name.ends_with('_')) name.remove_suffix(1);
    for (std::string_view facing : {"_0", "_45", "_90", "_135", "_180", "_225", "_270", "_315"})
        if (name.ends_with(facing)) {
            name.remove_suffix(facing.size());
            break;
        }
    return std::string(name);
}

// A rectangle of whole view pixels, right and top exclusive.
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool empty() const { return right <= left || top <= bottom; }
    bool contains(const PixelBox& other) const {
        return other.left >= left && other.bottom >= bottom && other.right <= right && other.top <= top;
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
        return out << "[" << box.left << "," << box.right << ")x[" << box.bottom << "," << box.top << ")";
    }
};

PixelBox pixelBoxOf(const Rect& rect) {
    return {static_cast<int>(rect.getMinX()), static_cast<int>(rect.getMinY()),
            static_cast<int>(rect.getMaxX()), static_cast<int>(rect.getMaxY())};
}

struct ReleaseImage {
    void operator()(Image* image) const { image->release(); }
};

// The sheet a property list names, decoded; null when it does not load.
std::unique_ptr<Image, ReleaseImage> sheetImage(const std::string& sheet, const ValueMap& dictionary) {
    const auto metadata = dictionary.find("metadata");
    if (metadata == dictionary.end() || metadata->second.getType() != Value::Type::MAP) return nullptr;
    const auto file = metadata->second.asValueMap().find("textureFileName");
    if (file == metadata->second.asValueMap().end()) return nullptr;
    std::unique_ptr<Image, ReleaseImage> image(new Image());
    const std::string path = (fs::path(sheet).parent_path() / file->second.asString()).generic_string();
    if (!image->initWithImageFile(path) || image->getRenderFormat() != PixelFormat::RGBA8888) return nullptr;
    return image;
}

// Where the pixels that show inside `rect` of the sheet (y down) land when
// the rectangle is drawn unturned with its lower-left corner at `corner`.
PixelBox showingPixels(const Image& sheet, const Rect& rect, const Vec2& corner) {
    const int x0 = static_cast<int>(rect.getMinX()), y0 = static_cast<int>(rect.getMinY());
    const int width = static_cast<int>(rect.size.width), height = static_cast<int>(rect.size.height);
    PixelBox box{width, height, 0, 0};
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::size_t texel = static_cast<std::size_t>(y0 + row) * sheet.getWidth() + x0 + column;
            if (sheet.getData()[texel * 4 + 3] == 0) continue;
            const int y = height - 1 - row;
            box = {std::min(box.left, column), std::min(box.bottom, y), std::max(box.right, column + 1),
                   std::max(box.top, y + 1)};
        }
    const int cx = static_cast<int>(corner.x), cy = static_cast<int>(corner.y);
    return {box.left + cx, box.bottom + cy, box.right + cx, box.top + cy};
}

// Width and height from the file's header, read without the engine's
// decoders; zero for a file that is neither PNG nor JPEG.
std::pair<int, int> headerSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto big16 = [&](std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; };
    static const unsigned char kPNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 24 && std::equal(std::begin(kPNG), std::end(kPNG), bytes.begin()))
        return {big16(16) << 16 | big16(18), big16(20) << 16 | big16(22)};
    // JPEG: walk the segments up to the start-of-frame marker.
    std::size_t at = 2;
    while (bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8 && at + 9 <= bytes.size() &&
           bytes[at] == 0xff) {
        const unsigned char marker = bytes[at + 1];
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return {big16(at + 7), big16(at + 5)};
        at += 2 + big16(at + 2);
    }
    return {0, 0};
}

class CommittedPicturesTest : public testing_gl::GLContextTest {
protected:
    // Room round the largest frame box (256 points) to see pixels that stray
    // outside it.
    static constexpr int kView = 320;
    static constexpr int kMargin = 32;

    void SetUp() override {
        // An alpha channel in the view, so that a frame drawn without
        // blending leaves its own coverage behind.
        savedAttrs = GLView::getGLContextAttrs();
        GLView::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
        setUpView(kView, kView);
        FileUtils::getInstance()->setSearchPaths({assetsDir()});
        scene = Scene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 0);
    }

    void TearDown() override {
        GLContextTest::TearDown();
        GLView::setGLContextAttrs(savedAttrs);
    }

    // Draws the sprite alone with its box's lower-left corner at the margin;
    // the pixels it covered (alpha above zero).
    PixelBox drawnPixels(Sprite* sprite) {
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(kMargin, kMargin);
        sprite->setBlendFunc(BlendFunc::kDisable);
        scene->addChild(sprite);
        PixelBox drawn{kView, kView, 0, 0};
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                for (int y = 0; y < kView; ++y)
                    for (int x = 0; x < kView; ++x)
                        if (pixels[static_cast<std::size_t>(y) * kView + x].a != 0)
                            drawn = {std::min(drawn.left, x), std::min(drawn.bottom, y),
                                     std::max(drawn.right, x + 1), std::max(drawn.top, y + 1)};
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        scene->removeChild(sprite);
        return drawn;
    }

    // The whole view after drawing the sprite alone, scaled, its lower-left
    // corner at the point.
    std::vector<Color4B> drawnView(Sprite* sprite, const Vec2& scale, const Vec2& at) {
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScale(scale.x, scale.y);
        sprite->setPosition(at);
        scene->addChild(sprite);
        EventListenerCustom* listener =
            director->getEventDispatcher()->addCustomEventListener("director_after_draw", [&](EventCustom*) {
                glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        director->drawScene();
        director->getEventDispatcher()->removeEventListener(listener);
        scene->removeChild(sprite);
        return pixels;
    }

    GLContextAttrs savedAttrs;
    Scene* scene = nullptr;
    std::vector<Color4B> pixels = std::vector<Color4B>(kView * kView);
};

TEST_F(CommittedPicturesTest, EverySheetDrawsOneFrameOfEachAnimationInsideItsBox) {
    const std::vector<std::string> sheets = imagesWithExtensions({".plist"});
    ASSERT_FALSE(sheets.empty()) << "no sprite sheet under " << assetsDir();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::set<Texture2D*> earlierTextures;
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE(sheet);
        const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(sheet);
        const auto frames = dictionary.find("frames");
        ASSERT_TRUE(frames != dictionary.end() && frames->second.getType() == Value::Type::MAP);
        std::vector<std::string> names;
        for (const auto& [name, description] : frames->second.asValueMap())
            names.push_back(name);
        ASSERT_FALSE(names.empty()) << "a sheet with no frames";
        std::sort(names.begin(), names.end());

        const auto image = sheetImage(sheet, dictionary);
        ASSERT_NE(image, nullptr) << "the sheet's texture does not decode as RGBA";
        cache->addSpriteFramesWithFile(sheet);
        Texture2D* texture = nullptr;
        std::map<std::string, std::string> firstFrameOf;
        for (const std::string& name : names) {
            SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name << " did not reach the cache";
            if (texture == nullptr) texture = frame->getTexture();
            EXPECT_EQ(frame->getTexture(), texture)
                << name << " is drawn from another texture: an earlier sheet has a frame of that name";
            firstFrameOf.emplace(animationOf(name), name);
        }
        EXPECT_TRUE(earlierTextures.insert(texture).second) << "two sheets share one texture";

        for (const auto& [animation, name] : firstFrameOf) {
            SCOPED_TRACE(name);
            Sprite* sprite = Sprite::createWithSpriteFrameName(name);
            ASSERT_NE(sprite, nullptr);
            const PixelBox drawn = drawnPixels(sprite);
            ASSERT_FALSE(drawn.empty()) << "no pixel arrived";
            const PixelBox box = pixelBoxOf(sprite->getBoundingBox());
            EXPECT_TRUE(box.contains(drawn)) << drawn << " drawn, outside the sprite's box " << box;
            // The pixels that show in the frame's rectangle of the sheet,
            // read straight from the property list and the picture, arrive
            // at the trimmed corner: a rectangle, offset or turn the cache
            // reads wrongly moves or cuts them. The packer never turns a frame.
            const ValueMap& description = frames->second.asValueMap().at(name).asValueMap();
            const auto rotated = description.find("rotated");
            ASSERT_TRUE(rotated == description.end() || !rotated->second.asBool()) << "a turned frame";
            const Vec2 corner = Vec2(kMargin, kMargin) + sprite->getOffsetPosition();
            const Rect rect = RectFromString(description.at("frame").asString());
            EXPECT_EQ(drawn, showingPixels(*image, rect, corner))
                << "the pixels of the frame's rectangle arrive where the sheet puts them";
        }
    }
}

// The level shows these files from the sheets: stretched, shrunk and off
// the pixel grid, a frame must sample nothing but its own texels, as the
// file's texture clamped to its edge does.
TEST_F(CommittedPicturesTest, FramesNamedByTheirFilesDrawAsTheFiles) {
    struct Pose {
        Vec2 scale;
        Vec2 at;
    };
    const Pose poses[] = {{Vec2(1, 1), Vec2(kMargin, kMargin)},
                          {Vec2(2.5f, 2.5f), Vec2(kMargin + 0.3f, kMargin + 0.6f)},
                          {Vec2(0.6f, 0.6f), Vec2(kMargin + 0.5f, kMargin + 0.25f)},
                          {Vec2(30, 4), Vec2(kMargin, kMargin)}};
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    int compared = 0;
    for (const std::string& sheet : imagesWithExtensions({".plist"})) {
        const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(sheet);
        const auto frames = dictionary.find("frames");
        ASSERT_TRUE(frames != dictionary.end() && frames->second.getType() == Value::Type::MAP) << sheet;
        cache->addSpriteFramesWithFile(sheet);
        for (const auto& [name, description] : frames->second.asValueMap()) {
            if (!name.starts_with("images/")) continue;
            SCOPED_TRACE(sheet + ": " + name);
            ++compared;
            for (const Pose& pose : poses) {
                Sprite* frame = Sprite::createWithSpriteFrameName(name);
                Sprite* file = Sprite::create(name);
                ASSERT_TRUE(frame && file);
                const std::vector<Color4B> fromFrame = drawnView(frame, pose.scale, pose.at);
                const std::vector<Color4B> fromFile = drawnView(file, pose.scale, pose.at);
                int worst = 0;
                for (std::size_t i = 0; i < fromFile.size(); ++i) {
                    const Color4B& a = fromFrame[i];
                    const Color4B& b = fromFile[i];
                    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                      std::abs(a.a - b.a)});
                }
                // One level for the frame's texture coordinates, fractions
                // of a sheet whose height is no power of two.
                EXPECT_LE(worst, 1) << "scaled " << pose.scale.x << " x " << pose.scale.y;
            }
        }
    }
    EXPECT_GT(compared, 80) << "the battle page and the creeps' square";
}

TEST_F(CommittedPicturesTest, EveryPlainPictureLoadsAtItsFileSize) {
    std::set<std::string> sheetTextures;
    for (const std::string& sheet : imagesWithExtensions({".plist"})) {
        const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(sheet);
        const auto metadata = dictionary.find("metadata");
        if (metadata == dictionary.end() || metadata->second.getType() != Value::Type::MAP) continue;
        const auto file = metadata->second.asValueMap().find("textureFileName");
        if (file != metadata->second.asValueMap().end())
            sheetTextures.insert((fs::path(sheet).parent_path() / file->second.asString()).generic_string());
    }

    int plain = 0;
    for (const std::string& picture : imagesWithExtensions({".png", ".jpg"})) {
        if (sheetTextures.count(picture) != 0) continue;
        SCOPED_TRACE(picture);
        ++plain;
        const auto [width, height] = headerSize(assetsDir() + "/" + picture);
        ASSERT_GT(width * height, 0) << "the file's header names no size";
        Texture2D* texture = director->getTextureCache()->addImage(picture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), width);
        EXPECT_EQ(texture->getPixelsHigh(), height);
    }
    EXPECT_GT(plain, 0) << "no plain picture under " << assetsDir();
}

}  // namespace
}  // namespace engine
