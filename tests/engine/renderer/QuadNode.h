// What tests draw with in place of sprites: a node that queues one quad
// command over its content box, and one-colour textures to put on it. The
// quad's vertices are white unless a colour is given, so a pixel under it
// shows the texture's colour.
#pragma once

#include <gtest/gtest.h>

#include "engine/2d/Node.h"
#include "engine/base/Colors.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine::testing_gl {

// A 1 x 1 texture of one colour (autoreleased).
inline Texture2D* solidTexture(const Color4B& color) {
    auto* texture = new Texture2D();
    const unsigned char pixel[] = {color.r, color.g, color.b, color.a};
    EXPECT_TRUE(texture->initWithData(pixel, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    texture->autorelease();
    return texture;
}

// The program of pre-transformed quads, as sprites use it.
inline GLProgramState* quadProgramState() {
    return GLProgramState::getOrCreateWithGLProgramName(
        GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

class QuadNode : public Node {
public:
    static QuadNode* create(Texture2D* texture, const Size& size, const Color4B& color = Color4B::WHITE) {
        auto* node = new QuadNode();
        node->_texture = texture;
        texture->retain();
        node->setContentSize(size);
        node->setGLProgramState(quadProgramState());
        node->_quad.bl = {Vec3(0, 0, 0), color, {0, 1}};
        node->_quad.br = {Vec3(size.width, 0, 0), color, {1, 1}};
        node->_quad.tl = {Vec3(0, size.height, 0), color, {0, 0}};
        node->_quad.tr = {Vec3(size.width, size.height, 0), color, {1, 0}};
        node->autorelease();
        return node;
    }
    ~QuadNode() override { _texture->release(); }

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override {
        _command.init(_globalZOrder, _texture->getName(), _glProgramState, BlendFunc::kDisable, &_quad, 1,
                      transform, flags);
        renderer->addCommand(&_command);
        ++draws;
    }

    // How often the node queued its command.
    int draws = 0;

private:
    QuadNode() = default;

    Texture2D* _texture = nullptr;
    TexturedQuad _quad;
    QuadCommand _command;
};

}  // namespace engine::testing_gl
