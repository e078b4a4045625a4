/*
 * Checks atlas nodes, and the labels built on them, against generated grid textures. It covers how
 * tiles are counted, which tile sizes are refused, how opacity and colour combine and the default
 * blend. It also checks which texture cell each character of a LabelAtlas maps to, and that a
 * label draws in one batch with the expected pixels. The fixture provides a GL context, and
 * gridTexture colours each cell by its column and row so that a sampled pixel tells which cell was
 * drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/AtlasNode.h"
#include "engine/2d/LabelAtlas.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "tests/engine/renderer/GLContextTest.h"

using namespace engine;

namespace {

class AtlasNodeTest : public testing_gl::GLContextTest {
protected:
    // A w x h texture whose cell (column, row) of `cell` pixels is coloured
    // (column x 16, row x 64, 200), opaque.
    static Texture2D* gridTexture(int w, int h, int cellW, int cellH) {
        // Four bytes per pixel in RGBA order, row by row from y 0.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                // Column c gets red c x 16. With 8-pixel cells, x 14 lies in column 1, which is
                // red 16.
                p[0] = static_cast<unsigned char>(x / cellW * 16);
                p[1] = static_cast<unsigned char>(y / cellH * 64);
                p[2] = 200;
                p[3] = 255;
            }
        }
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, w, h,
                                          Size(static_cast<float>(w), static_cast<float>(h))));
        texture->autorelease();
        return texture;
    }
};

// 256 / 16 gives 16 items per row and 64 / 32 gives 2 per column. The last argument sets the quad
// count to 4.
TEST_F(AtlasNodeTest, TilesAreCountedAcrossAndDownTheTexture) {
    AtlasNode* node = AtlasNode::create(gridTexture(256, 64, 16, 32), 16, 32, 4);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 16);
    EXPECT_EQ(node->getItemsPerColumn(), 2);
    EXPECT_EQ(node->getQuadsToDraw(), 4);
}

// A tile width or height of zero makes create return null, for LabelAtlas as well.
TEST_F(AtlasNodeTest, ATileOfSizeZeroIsRefused) {
    EXPECT_EQ(AtlasNode::create(gridTexture(16, 16, 16, 16), 0, 16, 1), nullptr);
    EXPECT_EQ(AtlasNode::create(gridTexture(16, 16, 16, 16), 16, 0, 1), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", gridTexture(16, 16, 16, 16), 0, 16, '0'), nullptr);
}

// With opacity folded in at 128, each channel is scaled by 128/255: 200 becomes 100, 100 becomes
// 50 and 50 becomes 25. getColor still returns the colour that was set.
TEST_F(AtlasNodeTest, OpacityFoldsIntoTheColourButTheOwnersColourIsKept) {
    AtlasNode* node = AtlasNode::create(gridTexture(32, 32, 16, 16), 16, 16, 1);
    ASSERT_NE(node, nullptr);
    node->setOpacityModifyRGB(true);  // as for a premultiplied texture
    node->setOpacity(128);
    node->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(100, 50, 25));
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50)) << "switching off keeps the owner's colour";
    EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 50));
}

// A freshly made RGBA texture is treated as not premultiplied, so the node blends with source
// alpha and does not fold opacity into its colour.
TEST_F(AtlasNodeTest, StraightAlphaTexturesBlendWithSourceAlpha) {
    AtlasNode* node = AtlasNode::create(gridTexture(32, 32, 16, 16), 16, 16, 1);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::kAlphaNonPremultiplied);
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

// With '0' as the first character, 160 / 16 gives 10 cells per row. '1' therefore starts at u
// 16/160 and '2' at 32/160, and with two 16-pixel rows its bottom v is 0.5. Each character is 16
// wide, so '2' starts at x 16 and the content is 32 x 16.
TEST_F(AtlasNodeTest, LabelAtlasMapsEachByteToItsCell) {
    LabelAtlas* label = LabelAtlas::create("12", gridTexture(160, 32, 16, 16), 16, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(32, 16));
    const TexturedQuad* quads = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 16.0f / 160) << "'1' is cell 1 of row 0";
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 32.0f / 160);
    EXPECT_FLOAT_EQ(quads[1].br.texCoords.v, 0.5f);
    EXPECT_EQ(quads[1].bl.vertices, Vec3(16, 0, 0));
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = -1, Label = '12'>");
    // Ten characters need ten quads, so the atlas grows. A one-character string afterwards draws
    // only one quad.
    label->setString("9876543210");
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 10) << "the quads grow with the text";
    label->setString("5");
    EXPECT_EQ(label->getQuadsToDraw(), 1);
}

TEST_F(AtlasNodeTest, LabelAtlasDrawsItsCellsInOneCommand) {
    // Cells of 8 x 16: digit d is red d x 16.
    LabelAtlas* label = LabelAtlas::create("31", gridTexture(80, 16, 8, 16), 8, 16, '0');
    ASSERT_NE(label, nullptr);
    // Placed at x 10, '3' covers x 10 to 18 and '1' covers 18 to 26. x 14 therefore shows red 48,
    // x 22 shows red 16 and x 30 shows the black clear colour.
    label->setPosition(Vec2(10, 20));
    Renderer* renderer = director->getRenderer();
    clear(0, 0, 0, 1);
    // Zeroes the batch counter so that only this render's draw calls are counted.
    renderer->setDrawnBatches(0);
    label->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(pixel(14, 28), Color4B(48, 0, 200, 255)) << "'3' over x 10 to 18";
    EXPECT_EQ(pixel(22, 28), Color4B(16, 0, 200, 255)) << "'1' over x 18 to 26";
    EXPECT_EQ(pixel(30, 28), Color4B(0, 0, 0, 255));
}

}  // namespace
