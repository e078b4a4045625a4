#include "engine/renderer/GLVertexArrays.h"

#include <algorithm>
#include <iterator>

#include "engine/platform/GLExtensions.h"

namespace engine::GL {

namespace {

VertexArrayFunctions functions;
bool probed = false;
bool available = false;
bool enabled = true;

template <class Function>
bool lookUp(Function& out, const char* extension, const char* name) {
    out = reinterpret_cast<Function>(getGLExtensionFunction(extension, name));
    return out != nullptr;
}

void probe() {
    // Without a current context the extension string is absent: ask again
    // once there is one, rather than settling on the plain path for good.
    if (!glGetString(GL_EXTENSIONS)) return;
    probed = true;
    constexpr const char* kVAO = "GL_OES_vertex_array_object";
    constexpr const char* kMap = "GL_OES_mapbuffer";
    // Every function is looked up, so none is left holding a stale pointer.
    const bool found[] = {lookUp(functions.genVertexArrays, kVAO, "glGenVertexArraysOES"),
                          lookUp(functions.bindVertexArray, kVAO, "glBindVertexArrayOES"),
                          lookUp(functions.deleteVertexArrays, kVAO, "glDeleteVertexArraysOES"),
                          lookUp(functions.mapBuffer, kMap, "glMapBufferOES"),
                          lookUp(functions.unmapBuffer, kMap, "glUnmapBufferOES")};
    available = std::all_of(std::begin(found), std::end(found), [](bool each) { return each; });
}

}  // namespace

const VertexArrayFunctions* vertexArrays() {
    if (!probed) probe();
    return available && enabled ? &functions : nullptr;
}

void setVertexArraysEnabled(bool on) {
    enabled = on;
}

}  // namespace engine::GL
