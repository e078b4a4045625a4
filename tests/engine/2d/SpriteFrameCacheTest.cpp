// Sprite sheets of every format read into named frames, with aliases, the
// first-sheet-wins rule, texture names and sheets that do not load.
#include "engine/2d/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/2d/SheetFixtures.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/TextureFiles.h"

namespace engine {
namespace {

using namespace sheetfixtures;

// Writes sprite-sheet property lists and textures into a temporary directory on the search path,
// loads them through the SpriteFrameCache singleton and checks the frames it names: their rects,
// rotation, offsets, untrimmed sizes, aliases and textures. Sheets come from the SheetFixtures
// helpers, and textures are 8 x 8 white PNGs written under the name the cache should look for. The
// cache keeps the first frame of a name and does not reread a sheet it has loaded. Tests that
// reuse names therefore either reset the singleton or give every case its own file and frame
// names.
class SpriteFrameCacheTest : public testing_gl::GLContextTest {
protected:
    void SetUp() override {
        // The base SetUp runs first; the search path then sends file lookups to the temporary
        // directory.
        GLContextTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        frames = SpriteFrameCache::getInstance();
    }

    void writeTexture(const std::string& name) {
        // Only the existence of a loadable texture under that name matters, not its content.
        dir.write(name, texturefiles::solidPNG(8, 8, Color4B::WHITE));
    }

    testsupport::TempDirectory dir;
    SpriteFrameCache* frames = nullptr;
};

// One sheet format, its frame dictionary body, and the frame it should yield.
struct FormatCase {
    const char* name;
    int format;
    std::string frame;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size untrimmed;
};

TEST_F(SpriteFrameCacheTest, EveryFormatBuildsItsFrameInPixels) {
    // Format 0 takes originalWidth's absolute value, so -64 gives 64. Format 1 ignores rotated
    // even when true. Format 2 keeps a rotated frame's rect as listed, 30 x 40, without swapping
    // it. Format 3 sizes the rect from spriteSize, 30 x 40, not from the 99 x 99 of textureRect. A
    // frame with only a rect gets a zero offset and a zero untrimmed size.
    const FormatCase cases[] = {
        {"format 0 takes the absolute untrimmed size", 0,
         real("x", 1) + real("y", 2) + real("width", 3) + real("height", 4) + real("offsetX", 5) +
             real("offsetY", -6) + integer("originalWidth", -64) + integer("originalHeight", 32),
         Rect(1, 2, 3, 4), false, Vec2(5, -6), Size(64, 32)},
        {"format 1 knows no rotation", 1,
         string("frame", "{{1,2},{3,4}}") + string("offset", "{5,-6}") + boolean("rotated", true) +
             string("sourceSize", "{7,8}"),
         Rect(1, 2, 3, 4), false, Vec2(5, -6), Size(7, 8)},
        {"format 2 keeps the unrotated rect of a rotated frame", 2, frame2(2, 4, 30, 40, true),
         Rect(2, 4, 30, 40), true, Vec2(0, 0), Size(30, 40)},
        {"format 3 takes the sprite size over the texture rect's", 3,
         string("spriteSize", "{30,40}") + string("spriteOffset", "{1,-1}") +
             string("spriteSourceSize", "{32,42}") + string("textureRect", "{{2,4},{99,99}}") +
             boolean("textureRotated", true),
         Rect(2, 4, 30, 40), true, Vec2(1, -1), Size(32, 42)},
        {"a missing key reads as zero", 2, string("frame", "{{2,4},{30,40}}"), Rect(2, 4, 30, 40), false,
         Vec2(), Size()},
    };
    writeTexture("sheet.png");
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cache for each case: the cache keeps the first frame called a.png, so without
        // the reset every case would see the first case's frame.
        SpriteFrameCache::destroyInstance();
        frames = SpriteFrameCache::getInstance();
        // One file per format, since a sheet name already read is not read again.
        const std::string sheetName = "format" + std::to_string(c.format) + ".plist";
        dir.write(sheetName, sheet({{"a.png", c.frame}}, c.format, "sheet.png"));
        frames->addSpriteFramesWithFile(sheetName);
        SpriteFrame* frame = frames->getSpriteFrameByName("a.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRectInPixels(), c.rect);
        EXPECT_EQ(frame->getRect(), c.rect) << "content scale factor 1";
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffsetInPixels(), c.offset);
        EXPECT_EQ(frame->getOriginalSizeInPixels(), c.untrimmed);
        EXPECT_EQ(frame->getTexture(), director->getTextureCache()->getTextureForKey("sheet.png"));
    }
}

TEST_F(SpriteFrameCacheTest, UnknownFormatsAndMalformedEntriesAddNothing) {
    writeTexture("sheet.png");
    // Format 7 is not one the cache reads, so its frame is not added.
    dir.write("future.plist", sheet({{"a.png", frame2(0, 0, 4, 4, false)}}, 7, "sheet.png"));
    frames->addSpriteFramesWithFile("future.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("a.png"), nullptr);

    dir.write("odd.plist", sheet({{"b.png", frame2(0, 0, 4, 4, false)}}, 2, "sheet.png") + "");
    // Here the frame entry is a string and metadata is not a dictionary, so c.png is not added.
    const std::string notADictionary =
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>frames</key><dict>)"
        R"(<key>c.png</key><string>frame</string></dict><key>metadata</key><string>2</string></dict></plist>)";
    dir.write("broken.plist", notADictionary);
    frames->addSpriteFramesWithFile("broken.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("c.png"), nullptr);
    // Loaded after the broken sheet, this shows that a failed sheet does not stop the cache from
    // reading later ones.
    frames->addSpriteFramesWithFile("odd.plist");
    EXPECT_NE(frames->getSpriteFrameByName("b.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AliasesResolveToTheirFrame) {
    writeTexture("sheet.png");
    // Each name in the aliases array maps to the same frame object as a.png; a name not listed
    // finds nothing.
    const std::string frame = string("spriteSize", "{4,4}") + string("textureRect", "{{0,0},{4,4}}") +
                              key("aliases") + "<array><string>b.png</string><string>c.png</string></array>";
    dir.write("aliased.plist", sheet({{"a.png", frame}}, 3, "sheet.png"));
    frames->addSpriteFramesWithFile("aliased.plist");
    SpriteFrame* a = frames->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("b.png"), a);
    EXPECT_EQ(frames->getSpriteFrameByName("c.png"), a);
    EXPECT_EQ(frames->getSpriteFrameByName("d.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceAndTheFirstSheetOfANameWins) {
    writeTexture("one.png");
    writeTexture("two.png");
    dir.write("one.plist", sheet({{"shared.png", frame2(0, 0, 4, 4, false)}}, 2));
    dir.write("two.plist",
              sheet({{"shared.png", frame2(1, 1, 2, 2, false)}, {"own.png", frame2(2, 2, 2, 2, false)}}, 2));
    frames->addSpriteFramesWithFile("one.plist");
    SpriteFrame* shared = frames->getSpriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);

    // one.plist is rewritten with a new frame, but a second add under that name reads nothing.
    dir.write("one.plist", sheet({{"later.png", frame2(0, 0, 4, 4, false)}}, 2));
    frames->addSpriteFramesWithFile("one.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("later.png"), nullptr) << "a sheet is read once";

    // two.plist's shared.png loses to the one already cached. Its own.png is added with two.png,
    // the texture found beside two.plist since that sheet names none.
    frames->addSpriteFramesWithFile("two.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("shared.png"), shared);
    EXPECT_EQ(shared->getRectInPixels(), Rect(0, 0, 4, 4));
    ASSERT_NE(frames->getSpriteFrameByName("own.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("own.png")->getTexture(),
              director->getTextureCache()->getTextureForKey("two.png"));
}

TEST_F(SpriteFrameCacheTest, TheTextureIsNamedByTheSheetOrFoundBesideIt) {
    struct Case {
        const char* sheetName;
        int format;  // -1: no metadata
        const char* textureFileName;
        const char* texture;
    };
    // The texture lives in the sheet's directory: under textureFileName when one is given,
    // otherwise under the sheet's name with its extension replaced by .png, or with .png appended
    // when it has none. The dot in dotted.dir is not taken for an extension.
    const Case cases[] = {
        {"ui/buttons.plist", 2, "", "ui/buttons.png"},       {"ui/nometa.plist", -1, "", "ui/nometa.png"},
        {"ui/named.plist", 2, "atlas.png", "ui/atlas.png"},  {"ui/noextension", 2, "", "ui/noextension.png"},
        {"dotted.dir/sheet", 2, "", "dotted.dir/sheet.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheetName);
        // A frame name per sheet, so no case's frame is shadowed by an earlier case's.
        const std::string frameName = std::string(c.sheetName) + ".frame";
        dir.write(c.sheetName, sheet({{frameName, frame2(0, 0, 4, 4, false)}}, c.format, c.textureFileName));
        writeTexture(c.texture);
        frames->addSpriteFramesWithFile(c.sheetName);
        SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), director->getTextureCache()->getTextureForKey(c.texture));
    }
}

TEST_F(SpriteFrameCacheTest, SheetsThatDoNotLoadAddNothingAndAreTriedAgain) {
    // A sheet that does not exist adds nothing and raises no error.
    frames->addSpriteFramesWithFile("missing.plist");
    dir.write("late.plist", sheet({{"late.png", frame2(0, 0, 4, 4, false)}}, 2));
    frames->addSpriteFramesWithFile("late.plist");
    EXPECT_EQ(frames->getSpriteFrameByName("late.png"), nullptr) << "its texture is missing";
    writeTexture("late.png");
    // A sheet that failed to load is read again once its texture exists, unlike a sheet that
    // loaded.
    frames->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(frames->getSpriteFrameByName("late.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AFrameOfAFileNameLoadsItsTextureWhenAsked) {
    writeTexture("lazy.png");
    // A frame made from a file name does not load the texture until getTexture asks for it.
    SpriteFrame* frame = SpriteFrame::create("lazy.png", Rect(1, 2, 3, 4));
    EXPECT_EQ(director->getTextureCache()->getTextureForKey("lazy.png"), nullptr) << "nothing loaded yet";
    Texture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, director->getTextureCache()->getTextureForKey("lazy.png"));
    EXPECT_EQ(frame->getRectInPixels(), Rect(1, 2, 3, 4));
    // With no untrimmed size given, the frame takes the rect's size, 3 x 4.
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(3, 4));
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "the frame does not keep it";

    // The clone is a new frame that keeps the file name and rect.
    SpriteFrame* copy = frame->clone();
    EXPECT_NE(copy, frame);
    EXPECT_EQ(copy->getTextureFileName(), "lazy.png");
    EXPECT_EQ(copy->getRectInPixels(), frame->getRectInPixels());

    SpriteFrame* held = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2), true, Vec2(), Size(2, 2));
    // A frame made from a texture holds a reference to it, raising the count from 1 to 2.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    SpriteFrame* heldCopy = held->clone();
    EXPECT_EQ(heldCopy->getTexture(), texture);
    EXPECT_TRUE(heldCopy->isRotated());
    // A null texture gives a frame whose texture stays nullptr.
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr, Rect(), false, Vec2(), Size())->getTexture(), nullptr);
}

}  // namespace
}  // namespace engine
