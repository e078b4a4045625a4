// The renderer: filing and ordering, batching by program and blend over
// several textures, the fixed vertex
// stream's limits and culling, drawn for real on both buffer paths (vertex
// array objects with mapped buffers, and plain buffers) and read back.
#include "engine/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/renderer/BatchCommand.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLVertexArrays.h"
#include "engine/renderer/TextureAtlas.h"
#include "tests/engine/renderer/GLContextTest.h"
#include "tests/engine/renderer/QuadNode.h"

namespace engine {
namespace {

using testing_gl::quadProgramState;
using testing_gl::solidTexture;

// These are opaque colours compared exactly against read-back pixels. kBlack is also the clear
// colour SetUp uses, so it marks places where nothing was drawn.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

// A command and the quads it points at, kept in place until the test ends.
struct QueuedQuads {
    // The command is given quads.data(), so these quads must not move or be resized while the
    // command is queued.
    std::vector<TexturedQuad> quads;
    QuadCommand command;
};

// Runs on the path its parameter names: true for vertex array objects.
class RendererTest : public testing_gl::GLContextTest, public testing::WithParamInterface<bool> {
protected:
    // The vertex-array switch is set before the base SetUp, and the assert checks that the
    // renderer really took the parameter's path. The counters start at 0 so each test sees only
    // its own draws.
    void SetUp() override {
        GL::setVertexArraysEnabled(GetParam());
        GLContextTest::SetUp();
        renderer = director->getRenderer();
        ASSERT_EQ(renderer->usesVAO(), GetParam());
        red = solidTexture(kRed);
        green = solidTexture(kGreen);
        clear(0, 0, 0, 1);
        renderer->setDrawnBatches(0);
        renderer->setDrawnVertices(0);
    }
    void TearDown() override {
        GLContextTest::TearDown();
        // Vertex arrays are switched back on so suites that run afterwards start from that
        // setting.
        GL::setVertexArraysEnabled(true);
    }

    // `count` quads over (x, y, w, h) with `texture`, queued at `order`.
    QuadCommand* queueQuads(Texture2D* texture, float x, float y, float w, float h, float order = 0,
                            std::size_t count = 1, GLProgramState* state = nullptr,
                            const BlendFunc& blend = BlendFunc::kDisable) {
        // emplace_back on a deque never moves existing elements, so commands queued earlier keep
        // valid quad pointers.
        QueuedQuads& queued = quads.emplace_back();
        queued.quads.assign(count, quad(x, y, w, h));
        // A null state falls back to the sprite quad program.
        queued.command.init(order, texture->getName(), state ? state : quadProgramState(), blend,
                            queued.quads.data(), static_cast<std::int64_t>(count), Mat4::IDENTITY, 0);
        renderer->addCommand(&queued.command);
        return &queued.command;
    }
    CustomCommand* queueCustom(float order, std::string name) {
        CustomCommand& command = customs.emplace_back();
        command.init(order);
        // The name is captured by copy. The fixture pointer lets the callback append to `ran` when
        // the renderer executes it.
        command.func = [this, name] { ran.push_back(name); };
        renderer->addCommand(&command);
        return &command;
    }

    Renderer* renderer = nullptr;
    Texture2D* red = nullptr;
    Texture2D* green = nullptr;
    std::deque<QueuedQuads> quads;
    std::deque<CustomCommand> customs;
    std::vector<std::string> ran;
};

// Each instantiation is named by its path, so test names end in /VAO or /Plain.
INSTANTIATE_TEST_SUITE_P(Paths, RendererTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "VAO" : "Plain";
});

// Each quad costs 6 vertices, so RR is 12 and three quads are 18. A quad of another texture stays
// in the run. A custom command, another blend function or a program carrying its own uniforms each
// end the run, so RAR draws three calls.
TEST_P(RendererTest, RunsOfOneProgramAndBlendShareADrawCall) {
    GLProgramState* uniformState =
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    ASSERT_GT(uniformState->getUniformCount(), 0u);
    uniformState->setUniformVec4("u_color", 1, 1, 1, 1);
    // R and G: a red or green quad; A: a red quad blended; U: a red quad
    // whose program has its own uniform; C: a custom command.
    struct Case {
        const char* what;
        const char* queue;
        std::int64_t batches;
        std::int64_t vertices;
    };
    const Case cases[] = {
        {"no commands, no draw call", "", 0, 0},
        {"two quads of one material", "RR", 1, 12},
        {"a custom command splits the run", "RCR", 2, 12},
        {"another texture joins the run", "RGR", 1, 18},
        {"another blend function starts a run", "RAR", 3, 18},
        {"uniform values of its own: drawn alone", "UU", 2, 12},
        {"and nothing joins it", "RUR", 3, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counters are reset for each case. The test relies on each render leaving its queue
        // empty, or the next case's counts would include leftovers.
        renderer->setDrawnBatches(0);
        renderer->setDrawnVertices(0);
        for (const char* k = c.queue; *k; ++k) {
            if (*k == 'C') queueCustom(0, "custom");
            if (*k == 'R') queueQuads(red, 0, 0, 8, 8);
            if (*k == 'G') queueQuads(green, 0, 0, 8, 8);
            if (*k == 'A') queueQuads(red, 0, 0, 8, 8, 0, 1, nullptr, BlendFunc::kAlphaNonPremultiplied);
            if (*k == 'U') queueQuads(red, 0, 0, 8, 8, 0, 1, uniformState);
        }
        renderer->render();
        EXPECT_EQ(renderer->getDrawnBatches(), c.batches);
        EXPECT_EQ(renderer->getDrawnVertices(), c.vertices);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererTest, BatchedQuadsAreTransformedAndKeepTheirOwnTextures) {
    QuadCommand* moved = queueQuads(red, 0, 0, 8, 8);
    Mat4 translation;
    Mat4::createTranslation(20, 30, 0, &translation);
    // Re-init reuses the command's own quads with a translation of (20, 30), so the quad at 0..8
    // lands at 20..28 by 30..38.
    moved->init(0, red->getName(), quadProgramState(), BlendFunc::kDisable, moved->getQuads(), 1, translation,
                0);
    queueQuads(green, 40, 0, 8, 8);
    queueQuads(red, 50, 0, 8, 8);
    renderer->render();
    EXPECT_EQ(pixel(24, 34), kRed) << "the model-view matrix moved the quad";
    EXPECT_EQ(pixel(4, 4), kBlack) << "and nothing is left where it was";
    EXPECT_EQ(pixel(44, 4), kGreen);
    EXPECT_EQ(pixel(54, 4), kRed);
    // All three quads still make one draw call, although they have different textures and one has
    // a different transform.
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
}

TEST_P(RendererTest, QuadsOfOneBatchOverlapInTheirQueuedOrder) {
    // These are three nested squares in one batch. At each overlapped pixel, the quad queued later
    // wins.
    queueQuads(red, 0, 0, 16, 16);
    queueQuads(green, 4, 4, 8, 8);
    queueQuads(red, 6, 6, 4, 4);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(pixel(2, 2), kRed);
    EXPECT_EQ(pixel(5, 5), kGreen) << "the green quad over the first red one";
    EXPECT_EQ(pixel(8, 8), kRed) << "and the last red one over the green";
}

// Four textures, one more than a draw binds, and the first again: the batch
// is cut at the fourth, every quad still shows its own texture.
TEST_P(RendererTest, ABatchHoldsAsManyTexturesAsItBindsThenANewOneStarts) {
    // With a limit of 3, textures 0, 1 and 2 fill the first batch, and the repeated 0 still fits.
    // Texture 3 is the fourth, so it starts the second batch, which then takes 0 again.
    ASSERT_EQ(renderer->getBatchTextureLimit(), 3);
    const Color4B colors[] = {kRed, kGreen, kBlue, Color4B(200, 120, 40, 255)};
    std::vector<Texture2D*> textures;
    for (const Color4B& color : colors)
        textures.push_back(solidTexture(color));
    const int order[] = {0, 1, 2, 0, 3, 0};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        queueQuads(textures[static_cast<std::size_t>(order[i])], static_cast<float>(10 * i), 0, 8, 8);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2) << "three textures, then the fourth and the first again";
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        EXPECT_EQ(pixel(10 * i + 4, 4), colors[order[i]]) << "quad " << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A command whose material id is set by hand, as a hash collision would.
class CollidingQuadCommand : public QuadCommand {
public:
    // Writes the protected id directly, replacing the hash that init computed.
    void forceMaterialID(std::uint32_t id) { _materialID = id; }
};

TEST_P(RendererTest, MaterialsWhoseIdsCollideDrawWithTheirOwnTextures) {
    std::vector<TexturedQuad> left(1, quad(0, 0, 8, 8));
    std::vector<TexturedQuad> right(1, quad(16, 0, 8, 8));
    CollidingQuadCommand a;
    CollidingQuadCommand b;
    a.init(0, red->getName(), quadProgramState(), BlendFunc::kDisable, left.data(), 1, Mat4::IDENTITY, 0);
    b.init(0, green->getName(), quadProgramState(), BlendFunc::kDisable, right.data(), 1, Mat4::IDENTITY, 0);
    // Both commands now share id 77 though their textures differ, and the renderer must still bind
    // each one's own texture.
    a.forceMaterialID(77);
    b.forceMaterialID(77);
    renderer->addCommand(&a);
    renderer->addCommand(&b);
    renderer->render();
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(20, 4), kGreen) << "an equal id alone does not share the first one's texture";
}

TEST_P(RendererTest, ABatchCommandDrawsItsAtlasBetweenTheQuadsAroundIt) {
    // The two atlas quads sit at 0..8 and 10..18. The batch command's translation of (20, 20)
    // moves them to 20..28 and 30..38.
    TextureAtlas* atlas = TextureAtlas::createWithTexture(green, 2);
    atlas->updateQuad(quad(0, 0, 8, 8), 0);
    atlas->updateQuad(quad(10, 0, 8, 8), 1);
    Mat4 moved;
    Mat4::createTranslation(20, 20, 0, &moved);
    BatchCommand batch;
    batch.init(
        0, GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR),
        BlendFunc::kDisable, atlas, moved, 0);
    queueQuads(red, 0, 0, 8, 8);
    renderer->addCommand(&batch);
    queueQuads(red, 40, 0, 8, 8);
    renderer->render();
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(24, 24), kGreen) << "the atlas's quads under the command's model-view";
    EXPECT_EQ(pixel(34, 24), kGreen);
    EXPECT_EQ(pixel(44, 4), kRed) << "the run of red quads was split and set up again";
    // The order is red, atlas, red. The atlas's draw ends the quad run, so the last red quad needs
    // a fresh draw call, and the atlas's two quads add 12 vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), 3) << "the atlas's own draw counts too";
    EXPECT_EQ(renderer->getDrawnVertices(), 6 + 12 + 6);
}

TEST_P(RendererTest, CommandsRunByGlobalOrderAndEqualOrdersKeepSubmission) {
    for (const auto& [order, name] : std::vector<std::pair<float, std::string>>{
             {1, "1a"}, {-1, "-1a"}, {0, "0a"}, {1, "1b"}, {-1, "-1b"}, {0, "0b"}, {-2, "-2"}, {2, "2"}})
        queueCustom(order, name);
    renderer->render();
    // Commands run in ascending global order, -2 first, and ties such as -1a and -1b keep the
    // order they were queued in.
    EXPECT_EQ(ran, (std::vector<std::string>{"-2", "-1a", "-1b", "0a", "0b", "1a", "1b", "2"}));
}

TEST_P(RendererTest, LaterGlobalOrdersDrawOverEarlierOnes) {
    // Green is queued first, but its order of 1, not submission, makes it drawn over both reds.
    queueQuads(green, 0, 0, 16, 16, 1);
    queueQuads(red, 0, 0, 16, 16, -1);
    queueQuads(red, 0, 0, 16, 16, 0);
    renderer->render();
    EXPECT_EQ(pixel(8, 8), kGreen) << "order 1 comes last whatever its submission";
}

TEST_P(RendererTest, AFullVertexStreamIsDrawnBeforeMoreQuadsJoinIt) {
    queueQuads(red, 0, 0, 8, 8, 0, 16000);
    queueQuads(red, 0, 0, 8, 8, 0, 384);
    queueQuads(green, 16, 0, 8, 8, 0, 1000);
    renderer->render();
    // 16,000 + 384 quads fill the 16,384-quad stream. The 1,000 green ones do not fit, so the
    // stream is drawn first and the green quads make a second call, for 17,384 × 6 = 104,304
    // vertices.
    EXPECT_EQ(renderer->getDrawnBatches(), 2) << "16,384 quads fill the stream exactly";
    EXPECT_EQ(renderer->getDrawnVertices(), (16000 + 384 + 1000) * 6);
    EXPECT_EQ(pixel(4, 4), kRed);
    EXPECT_EQ(pixel(20, 4), kGreen);

    // The same material across the flush draws one more call, set up again.
    renderer->setDrawnBatches(0);
    // One full stream of red plus one more red quad: despite the single material, the overflow
    // forces a second draw call, and the extra quad at x 32 still shows red.
    queueQuads(red, 0, 0, 8, 8, 0, 16384);
    queueQuads(red, 32, 0, 8, 8, 0, 1);
    clear(0, 0, 0, 1);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(pixel(36, 4), kRed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RendererTest, AQuadCommandLargerThanTheStreamIsLoggedAndSkipped) {
    // kMaxQuads + 1 is 16,385 quads, more than the stream can ever hold. The renderer logs this to
    // stdout, draws none of those quads and goes on to the green quad.
    queueQuads(red, 0, 0, 8, 8, 0, Renderer::kMaxQuads + 1);
    queueQuads(green, 16, 0, 8, 8);
    testing::internal::CaptureStdout();
    renderer->render();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("skipped a quad command of 16385 quads"), std::string::npos) << output;
    EXPECT_EQ(pixel(4, 4), kBlack);
    EXPECT_EQ(pixel(20, 4), kGreen) << "the commands after it still draw";
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
}

TEST_P(RendererTest, RenderBeforeInitGLViewDrawsNothingAndEmptiesTheQueues) {
    // This renderer is never given initGLView before its first render. That render draws nothing
    // yet still drops the queued command, so after initGLView the second render has nothing to
    // draw either.
    Renderer fresh;
    std::vector<TexturedQuad> one(1, quad(0, 0, 8, 8));
    QuadCommand command;
    command.init(0, red->getName(), quadProgramState(), BlendFunc::kDisable, one.data(), 1, Mat4::IDENTITY,
                 0);
    fresh.addCommand(&command);
    fresh.render();
    EXPECT_EQ(fresh.getDrawnBatches(), 0);
    fresh.initGLView();
    fresh.render();
    EXPECT_EQ(fresh.getDrawnBatches(), 0) << "the command went with the first render";
    EXPECT_EQ(pixel(4, 4), kBlack);
}

TEST_P(RendererTest, ClearingLeavesDepthWritesAsItFoundThem) {
    glClearColor(0, 0, 1, 1);
    renderer->clear();
    EXPECT_EQ(pixel(0, 0), kBlue);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    // After clear, the depth write mask reads false.
    EXPECT_EQ(depthWrites, GL_FALSE);
    queueQuads(red, 0, 0, 8, 8);
    // Face culling turned on outside the renderer must still be on after render.
    glEnable(GL_CULL_FACE);
    renderer->render();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "the render state is restored after the queue";
    glDisable(GL_CULL_FACE);
}

using RendererCullingTest = testing_gl::GLContextTest;

// Each box is placed by a translation to (x, y) and sized w by h. A box partly on the 64 x 64
// screen counts as visible, so 60..68 passes while 70..78, y -20..-12 and y from 65 up do not.
TEST_F(RendererCullingTest, CheckVisibilityCullsBoxesOffTheScreen) {
    // No running scene: the screen itself is the test (64 x 64 points).
    struct Case {
        const char* what;
        float x, y, w, h;
        bool visible;
    };
    const Case cases[] = {
        {"inside", 10, 10, 8, 8, true},
        {"across the right edge", 60, 20, 8, 8, true},
        {"across the bottom-left corner", -4, -4, 8, 8, true},
        {"beyond the right edge", 70, 20, 8, 8, false},
        {"below the screen", 10, -20, 8, 8, false},
        {"above the screen", 10, 65, 8, 8, false},
    };
    for (const Case& c : cases) {
        Mat4 transform;
        Mat4::createTranslation(c.x, c.y, 0, &transform);
        EXPECT_EQ(director->getRenderer()->checkVisibility(transform, Size(c.w, c.h)), c.visible) << c.what;
    }
}

}  // namespace
}  // namespace engine
