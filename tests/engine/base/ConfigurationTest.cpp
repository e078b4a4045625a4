/*
 * Checks what Configuration learns from a live GL context and what it reports for keys it lacks.
 * The GPU probe needs a current context, so the first test opens a small platform window first.
 * Both tests destroy the singleton so the next one starts empty.
 */
#include "engine/base/Configuration.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/GL.h"
#include "engine/platform/linux/PlatformWindow.h"
#include "tests/support/GLDriver.h"

namespace engine {
namespace {

TEST(ConfigurationTest, ProbesTheGPUAndKeepsThePlatformsOwnAnswers) {
    testsupport::keepGLDriverLoaded();
    auto window = platform::PlatformWindow::create("probe", 32, 32, GLContextAttrs{});
    ASSERT_NE(window, nullptr);
    Configuration* configuration = Configuration::getInstance();
    // Clearing any errors already pending means the check after gatherGPUInfo sees only errors
    // that the probe itself raised.
    while (glGetError() != GL_NO_ERROR) {
    }
    configuration->gatherGPUInfo();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no probe of an enum this GL lacks";
    EXPECT_GE(configuration->getMaxTextureSize(), 2048);
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), configuration->getMaxTextureSize());
    EXPECT_EQ(configuration->getMaxSamplesAllowed(), 0);
    EXPECT_TRUE(configuration->supportsShareableVAO())
        << "GL_OES_vertex_array_object contains vertex_array_object";
    EXPECT_TRUE(configuration->getValue("gl.supports_ETC1").asBool());
    EXPECT_FALSE(configuration->supportsETC()) << "ETC1 is decoded in software here";
    EXPECT_FALSE(configuration->supportsS3TC());
    EXPECT_FALSE(configuration->supportsATITC());
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->getValue("gl.vendor").asString().empty());
    Configuration::destroyInstance();
}

TEST(ConfigurationTest, ValuesFallBackToTheCallersDefault) {
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getValue("engine.version").asString(), getEngineVersion());
    EXPECT_EQ(configuration->getValue("engine.build_type").asString(), "RELEASE");
    // A missing key returns the default passed in, or a null Value when no default is given.
    EXPECT_EQ(configuration->getValue("engine.fps", Value(60)).asInt(), 60);
    EXPECT_TRUE(configuration->getValue("missing").isNull());
    EXPECT_EQ(configuration->getInfo().getType(), Value::Type::MAP);
    Configuration::destroyInstance();
}

}  // namespace
}  // namespace engine
