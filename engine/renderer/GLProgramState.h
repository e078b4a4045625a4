// A program together with values for its own uniforms and attributes.
//
// Nodes that draw with one program share one state from the program-state
// cache (GLProgramStateCache.h), so their draws can batch; a node that needs
// its own values takes a state of its own. Applying a state makes its
// program current, sends the built-ins for the node's model-view matrix and
// then the stored uniform values, each through the program's value cache.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/platform/GL.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

class Mat4;

// The value one uniform of a program state sends: a payload of the uniform's
// type, or a callback that sends it itself.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* program) : _uniform(uniform), _program(program) {}

    // Sends the value by the uniform's type: int, float, 2 to 4 floats, a
    // 4 x 4 matrix or a 2D or cube sampler; other types send nothing.
    void apply();

    void setInt(GLint value);
    void setFloat(float value);
    void setVec2(float x, float y);
    void setVec3(float x, float y, float z);
    void setVec4(float x, float y, float z, float w);
    void setMat4(const float matrix[16]);
    // A sampler: the texture bound on `unit` at every apply.
    void setTexture(GLuint texture, GLint unit);
    void setCallback(Callback callback);

    Uniform* getUniform() const { return _uniform; }
    void setUniform(Uniform* uniform) { _uniform = uniform; }

private:
    void usePayload();

    Uniform* _uniform = nullptr;
    GLProgram* _program = nullptr;
    bool _useCallback = false;
    Callback _callback;
    union {
        float floats[16];
        GLint intValue;
        struct {
            GLuint texture;
            GLint unit;
        } texture;
    } _value = {};
};

// The source one attribute of a program state reads from: a client-side
// pointer description, or a callback that sets the attribute up itself.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* attribute) : _attribute(attribute) {}

    // Nothing until a pointer or a callback is set.
    void apply();
    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer);
    void setCallback(Callback callback);

    VertexAttrib* getAttrib() const { return _attribute; }
    void setAttrib(VertexAttrib* attribute) { _attribute = attribute; }
    bool isEnabled() const { return _enabled; }

private:
    VertexAttrib* _attribute = nullptr;
    bool _useCallback = false;
    bool _enabled = false;
    Callback _callback;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        const void* pointer = nullptr;
    } _pointer;
};

class GLProgramState : public Ref {
public:
    // The shared state of the built-in program `key`; null for a key that is
    // not registered.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    // The shared state of `program`.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);

    GLProgramState() = default;
    ~GLProgramState() override;

    // Takes (retains) the program and makes a value for each of its own
    // uniforms and attributes.
    bool init(GLProgram* program);

    // Program, built-ins, enabled attributes and uniform values, in that order.
    void apply(const Mat4& modelView);
    // Program and built-ins only.
    void applyGLProgram(const Mat4& modelView);
    // With `applyMask`, the enabled attributes become exactly those of the
    // state first (GL::enableVertexAttribs).
    void applyAttributes(bool applyMask = true);
    void applyUniforms();

    GLProgram* getGLProgram() const { return _glprogram; }
    // Null when the program has no such own uniform.
    UniformValue* getUniformValue(const std::string& name);
    std::size_t getUniformCount() const { return _uniforms.size(); }
    std::size_t getVertexAttribCount() const { return _attributes.size(); }
    // The bits of the enabled attributes (bit i = location i).
    std::uint32_t getVertexAttribsFlags();

    // Each does nothing when the program has no such uniform.
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformCallback(const std::string& name, UniformValue::Callback callback);
    // Each does nothing when the program has no such attribute.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, const void* pointer);
    void setVertexAttribCallback(const std::string& name, VertexAttribValue::Callback callback);

private:
    // Points the values at the program's current records and gathers the
    // attribute bits, once after set-up.
    void refresh();

    bool _valuesDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glprogram = nullptr;
};

}  // namespace engine
