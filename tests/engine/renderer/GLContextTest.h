// A fixture for tests that draw: a Director with a 64 x 64 (or other) headless
// GL view in the 2D projection (one point per pixel, origin bottom left), torn down
// through the Director's purge so that every cache starts afresh in the next
// test. Quads are drawn from client memory, without a renderer.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Colors.h"
#include "engine/base/Director.h"
#include "engine/base/PoolManager.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/TexturedVertex.h"
#include "tests/support/GLDriver.h"

namespace engine::testing_gl {

class GLContextTest : public testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override { setUpView(kSize, kSize); }

    // A fixture that needs another window size calls this from its SetUp.
    void setUpView(int width, int height) {
        testsupport::keepGLDriverLoaded();
        view = GLViewImpl::createWithSize("renderer", width, height);
        ASSERT_NE(view, nullptr);
        view->retain();
        director = Director::getInstance();
        director->setGLView(view);
        director->setProjection(Director::Projection::_2D);
    }

    void TearDown() override {
        // Autoreleased GL objects go while their context is current: a name
        // deleted later could belong to the next test's context.
        PoolManager::getInstance()->getCurrentPool()->clear();
        if (Director::findInstance()) {
            director->end();
            director->mainLoop();
        }
        view->release();
    }

    static void clear(float r, float g, float b, float a) {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static Color4B pixel(int x, int y) {
        Color4B color;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &color);
        return color;
    }

    // A quad over the rectangle (x, y, w, h) in points, one colour, texture
    // coordinates (0, 0) top left to (1, 1) bottom right.
    static TexturedQuad quad(float x, float y, float w, float h, Color4B color = Color4B::WHITE) {
        TexturedQuad q;
        q.tl = {Vec3(x, y + h, 0), color, {0, 0}};
        q.bl = {Vec3(x, y, 0), color, {0, 1}};
        q.tr = {Vec3(x + w, y + h, 0), color, {1, 0}};
        q.br = {Vec3(x + w, y, 0), color, {1, 1}};
        return q;
    }

    // Applies the state and draws the quad from client memory.
    static void draw(GLProgramState* state, const TexturedQuad& q, const Mat4& modelView = Mat4::IDENTITY) {
        static const GLushort kIndices[] = {0, 1, 2, 3, 2, 1};
        state->apply(modelView);
        GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        constexpr GLsizei kStride = sizeof(TexturedVertex);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                              &q.tl.vertices);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              &q.tl.colors);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                              &q.tl.texCoords);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
    }

    GLViewImpl* view = nullptr;
    Director* director = nullptr;
};

}  // namespace engine::testing_gl
