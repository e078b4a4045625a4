// The text button: images by name (files and sheet frames), captions in the
// game's bitmap font, the press effect stepped on the virtual clock, the
// click sound heard by a recording facade before the user callback, and
// names that resolve to nothing.
#include "qk/MenuItemImageWithText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/AudioEngine.h"
#include "qk/ImageManager.h"
#include "tests/qk/WidgetScene.h"

namespace engine {
namespace {

// Bitmap font for captions; tests that pass an empty font name instead expect no caption at all.
constexpr const char* kFont = "fonts/whitefont1.fnt";

// Global because the callbacks handed to create and setCallback are capture-less lambdas; it
// points at the running fixture's heard vector from SetUp until TearDown and is null otherwise.
std::vector<std::string>* g_heard = nullptr;

// Stands in for the platform's audio: says what it was asked to play.
class RecordingFacade : public SimpleAudioEngine {
public:
    // Records each request as "effect " plus the path and plays nothing; the click test checks
    // only that prefix and that the recorded path contains click.wav.
    unsigned int playEffect(const char* path, bool, float, float, float) override {
        g_heard->push_back(std::string("effect ") + path);
        return 1;
    }
};

class MenuItemImageWithTextTest : public widgetscene::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        g_heard = &heard;
        // The last argument sets the image size; b.png, the normal image in most tests, comes out
        // 16 by 16, as the rect check below shows.
        colouredsheets::writeImage(dir, "a.png", Color4B(255, 0, 0, 255), 8);
        colouredsheets::writeImage(dir, "b.png", Color4B(0, 255, 0, 255), 16);
        colouredsheets::writeImage(dir, "c.png", Color4B(0, 0, 255, 255), 12);
        colouredsheets::writeSheet(dir, "sheet", {{"f.png", Color4B::WHITE}});
        // The atlas is loaded under the name "sheet", the prefix in the "sheet::f.png" form of
        // image name.
        ImageManager::shared()->loadAtlas("sheet.plist", "sheet");
        // The recording facade never reads the file, so its contents do not matter.
        dir.write("click.wav", "never decoded");
        // Installed before any item is built, so every click sound in these tests reaches the
        // recorder.
        AudioEngine::shared()->setFacade(&facade);
        scene = Scene::create();
        run(scene);
    }
    // The platform facade goes back first because the recording facade is a member destroyed with
    // the fixture; the atlas is unloaded so the next test starts without "sheet".
    void TearDown() override {
        AudioEngine::shared()->setFacade(SimpleAudioEngine::getInstance());
        ImageManager::shared()->unloadAllAtlases();
        WidgetSceneTest::TearDown();
        g_heard = nullptr;
    }

    // Captions are children named "text" of each image; a null image gives null, so tests can
    // probe images that were never made.
    static Node* caption(Node* image) { return image ? image->getChildByName("text") : nullptr; }

    Scene* scene = nullptr;
    std::vector<std::string> heard;
    RecordingFacade facade;
};

TEST_F(MenuItemImageWithTextTest, ImagesAreNamedCentredAndBuiltOnce) {
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("b.png", "a.png", "sheet::f.png", "", "", nullptr);
    Node* normal = item->getNormalImage();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getName(), "normal");
    EXPECT_EQ(item->getSelectedImage()->getName(), "selected");
    EXPECT_EQ(item->getDisabledImage()->getName(), "disabled");
    EXPECT_EQ(item->getDisabledImage()->getContentSize(), Size(4, 4)) << "a sheet frame by its atlas name";
    for (Node* image : {normal, item->getSelectedImage(), item->getDisabledImage()}) {
        EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(image->getPosition(), Vec2(8, 8)) << "centred on the normal image's centre";
    }

    item->setImageNormal("b.png");
    EXPECT_EQ(item->getNormalImage(), normal) << "the same name does not rebuild the image";

    item->setPosition(100, 50);
    // The rect is the position minus half the normal image: 100 − 8 = 92 and 50 − 8 = 42, with the
    // 16 by 16 size of b.png.
    EXPECT_EQ(item->rect(), Rect(92, 42, 16, 16));

    // An empty name removes the image, where an unknown name stops the program.
    item->setImageSelected("");
    EXPECT_EQ(item->getSelectedImage(), nullptr);
}

TEST_F(MenuItemImageWithTextTest, ACaptionNeedsAFontAndAText) {
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("b.png", "a.png", "c.png", kFont, "", nullptr);
    EXPECT_EQ(caption(item->getNormalImage()), nullptr);
    EXPECT_EQ(item->getNormalLabel(), nullptr);

    item->setText("GO");
    for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        Node* label = caption(image);
        ASSERT_NE(label, nullptr);
        const Size& size = image->getContentSize();
        // Each caption sits at its own image's centre, so images of different sizes place it
        // differently.
        EXPECT_EQ(label->getPosition(), Vec2(size.width / 2, size.height / 2));
    }
    EXPECT_EQ(caption(item->getNormalImage()), item->getNormalLabel().ptr());
    EXPECT_EQ(item->getNormalLabel()->getString(), "GO");

    item->setText("STOP");
    EXPECT_EQ(item->getSelectedLabel()->getString(), "STOP") << "the same labels take the new text";
}

TEST_F(MenuItemImageWithTextTest, ACaptionTooWideForItsImageIsDrawnSmallerBetweenItsEnds) {
    colouredsheets::writeImage(dir, "wide.png", Color4B::WHITE, 400);
    struct Case {
        const char* image;
        const char* text;
        bool shrunk;
    };
    // Worked case: b.png is 16 wide, "GO" does not fit, so it is scaled to span 16 × (1 − 2 ×
    // 0.15) = 11.2 points, leaving 15% of the image at each end; on the 400-point image "GO" fits
    // at scale 1 while the long caption is drawn 280 wide.
    for (const Case& c : {Case{"wide.png", "GO", false}, Case{"b.png", "GO", true},
                          Case{"wide.png", "A CAPTION LONGER THAN ANY BUTTON", true}}) {
        IntrusivePtr<MenuItemImageWithText> item =
            MenuItemImageWithText::create(c.image, c.image, c.image, kFont, c.text, nullptr);
        for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
            Node* label = caption(image);
            const Size& size = image->getContentSize();
            const float drawn = label->getContentSize().width * label->getScale();
            if (c.shrunk) {
                EXPECT_NEAR(drawn, size.width * (1 - 2 * 0.15f), 0.01f) << c.image << " " << c.text;
            } else {
                EXPECT_EQ(label->getScale(), 1.0f) << c.image << " " << c.text;
            }
        }
    }
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("b.png", "b.png", "", kFont, "GO", nullptr);
    // Replacing the normal image rechecks the fit, so the scale shrunk for 16 points returns to 1
    // on 400.
    item->setImageNormal("wide.png");
    EXPECT_EQ(item->getNormalLabel()->getScale(), 1.0f) << "back to the font's size on a wider image";
}

TEST_F(MenuItemImageWithTextTest, TheCaptionFollowsAReplacedImage) {
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("a.png", "a.png", "", kFont, "GO", nullptr);
    IntrusivePtr<Label> label = item->getNormalLabel();
    // The same label object moves to the new image instead of being rebuilt, and is recentred on
    // b.png's centre (8, 8).
    item->setImageNormal("b.png");
    EXPECT_EQ(caption(item->getNormalImage()), label.ptr());
    EXPECT_EQ(item->getNormalLabel(), label);
    EXPECT_EQ(label->getPosition(), Vec2(8, 8));
}

TEST_F(MenuItemImageWithTextTest, PressingShrinksTheImagesAndReleasingGrowsThemBack) {
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("a.png", "b.png", "", "", "", nullptr);
    scene->addChild(item.ptr());
    Node* normal = item->getNormalImage();
    Node* selected = item->getSelectedImage();

    // selected() swaps visibility at once, while the shrink to 0.8 runs as an action stepped by
    // frame(); the test expects 10 frames to fall short of the 0.3 s it takes and 20 to reach it.
    item->selected();
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    frame(10);
    EXPECT_GT(normal->getScale(), 0.8f) << "0.3 s have not passed";
    frame(10);
    EXPECT_FLOAT_EQ(normal->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(selected->getScale(), 0.8f);

    item->unselected();
    // Thirteen more frames are enough for the release to bring both images back to 1.
    frame(13);
    EXPECT_FLOAT_EQ(normal->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(selected->getScale(), 1.0f);
    EXPECT_TRUE(normal->isVisible());

    // With the effect off a press still swaps the images, but no scale action runs.
    item->setScaleEffect(false);
    item->selected();
    frame(20);
    EXPECT_FLOAT_EQ(normal->getScale(), 1.0f);
    EXPECT_TRUE(selected->isVisible()) << "only the image changes";
}

TEST_F(MenuItemImageWithTextTest, TheClickSoundPlaysBeforeTheCallback) {
    // Two-argument create: one image name for the item and a callback.
    IntrusivePtr<MenuItemImageWithText> item =
        MenuItemImageWithText::create("a.png", [](Ref*) { g_heard->push_back("callback"); });
    item->setSound("click.wav");
    // activate() plays the sound through the AudioEngine facade first and then calls the callback,
    // which the order of the two entries in heard proves.
    item->activate();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].rfind("effect ", 0), 0u);
    EXPECT_NE(heard[0].find("click.wav"), std::string::npos);
    EXPECT_EQ(heard[1], "callback");

    heard.clear();
    // An empty sound name plays nothing, and the callback then receives the item as a non-null
    // sender.
    item->setSound("");
    item->setCallback([](Ref* sender) { g_heard->push_back(sender ? "sender" : "none"); });
    item->activate();
    EXPECT_EQ(heard, std::vector<std::string>{"sender"});
}

TEST_F(MenuItemImageWithTextTest, NamesThatResolveToNothingStopTheProgram) {
    IntrusivePtr<MenuItemImageWithText> item = MenuItemImageWithText::create();
    // Each death message names the attribute key and the value that resolved to nothing: imageN
    // and imageD for the images, font for the font.
    EXPECT_DEATH(item->setImageNormal("missing.png"), R"(attribute "imageN" = "missing\.png")");
    EXPECT_DEATH(item->setImageDisabled("sheet::missing.png"),
                 R"(attribute "imageD" = "sheet::missing\.png")");
    item->setImageNormal("a.png");
    item->setText("GO");
    // The font is checked even before any caption exists: the text is set but no font yet, so no
    // label has been made.
    EXPECT_DEATH(item->setFont("fonts/missing.fnt"), R"(attribute "font" = "fonts/missing\.fnt")");
    item->setFont(kFont);
    EXPECT_DEATH(item->setFont("fonts/missing.fnt"), R"(attribute "font" = "fonts/missing\.fnt")")
        << "a caption already made loses its font";
}

}  // namespace
}  // namespace engine
