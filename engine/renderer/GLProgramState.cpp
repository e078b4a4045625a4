/*
 * GLProgramState keeps the values that one use of a GLProgram sends to the program's own uniforms
 * and active attributes. init makes one UniformValue per uniform location and one
 * VertexAttribValue per attribute name, then marks them dirty. Every public entry point calls
 * refresh first, which repoints each value at the program's current records and rebuilds the
 * enabled-attribute mask. apply makes the program current and sends its built-ins, then the
 * attributes, then the uniforms. Each value holds either a payload or a callback, and setting one
 * makes the other unused.
 */
#include "engine/renderer/GLProgramState.h"

#include <cstring>
#include <utility>

#include "engine/math/Mat4.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

// UniformValue ---------------------------------------------------------------------

void UniformValue::apply() {
    // A callback replaces the stored payload completely; it gets the program and the uniform and
    // has to send the value itself.
    if (_useCallback) {
        _callback(_program, _uniform);
        return;
    }
    const GLint location = _uniform->location;
    const float* f = _value.floats;
    // The case is chosen by the type GL reported for the uniform; any type not listed here sends
    // nothing.
    switch (_uniform->type) {
        case GL_INT:
            _program->setUniformLocationWith1i(location, _value.intValue);
            break;
        case GL_FLOAT:
            _program->setUniformLocationWith1f(location, f[0]);
            break;
        case GL_FLOAT_VEC2:
            _program->setUniformLocationWith2f(location, f[0], f[1]);
            break;
        case GL_FLOAT_VEC3:
            _program->setUniformLocationWith3f(location, f[0], f[1], f[2]);
            break;
        case GL_FLOAT_VEC4:
            _program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]);
            break;
        case GL_FLOAT_MAT4:
            _program->setUniformLocationWithMatrix4fv(location, f, 1);
            break;
        // A sampler needs both steps: the uniform gets the unit number, and the texture is bound
        // to that same unit. For example, unit 2 sends 2 and binds the texture to unit 2.
        case GL_SAMPLER_2D:
            _program->setUniformLocationWith1i(location, _value.texture.unit);
            GL::bindTexture2DN(static_cast<GLuint>(_value.texture.unit), _value.texture.texture);
            break;
        case GL_SAMPLER_CUBE:
            _program->setUniformLocationWith1i(location, _value.texture.unit);
            GL::bindTextureN(static_cast<GLuint>(_value.texture.unit), _value.texture.texture,
                             GL_TEXTURE_CUBE_MAP);
            break;
        default:
            break;
    }
}

// Every payload setter ends here, so a callback set earlier stops being called.
void UniformValue::usePayload() {
    _useCallback = false;
    _callback = nullptr;
}

void UniformValue::setInt(GLint value) {
    _value.intValue = value;
    usePayload();
}

void UniformValue::setFloat(float value) {
    _value.floats[0] = value;
    usePayload();
}

void UniformValue::setVec2(float x, float y) {
    _value.floats[0] = x;
    _value.floats[1] = y;
    usePayload();
}

void UniformValue::setVec3(float x, float y, float z) {
    _value.floats[0] = x;
    _value.floats[1] = y;
    _value.floats[2] = z;
    usePayload();
}

void UniformValue::setVec4(float x, float y, float z, float w) {
    _value.floats[0] = x;
    _value.floats[1] = y;
    _value.floats[2] = z;
    _value.floats[3] = w;
    usePayload();
}

void UniformValue::setMat4(const float matrix[16]) {
    std::memcpy(_value.floats, matrix, sizeof(_value.floats));
    usePayload();
}

void UniformValue::setTexture(GLuint texture, GLint unit) {
    _value.texture.texture = texture;
    _value.texture.unit = unit;
    usePayload();
}

// The old payload stays stored but is unused until a payload setter switches back.
void UniformValue::setCallback(Callback callback) {
    _callback = std::move(callback);
    _useCallback = true;
}

// VertexAttribValue ----------------------------------------------------------------

void VertexAttribValue::apply() {
    // An attribute that was never given a pointer or a callback is left untouched here and is also
    // left out of refresh's mask.
    if (!_enabled) return;
    if (_useCallback) {
        _callback(_attribute);
        return;
    }
    // The pointer is read as GL reads it: an offset into the bound array buffer if there is one,
    // otherwise a client memory address.
    glVertexAttribPointer(_attribute->index, _pointer.size, _pointer.type, _pointer.normalized,
                          _pointer.stride, _pointer.pointer);
}

void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   const void* pointer) {
    _pointer.size = size;
    _pointer.type = type;
    _pointer.normalized = normalized;
    _pointer.stride = stride;
    _pointer.pointer = pointer;
    _callback = nullptr;
    _useCallback = false;
    _enabled = true;
}

void VertexAttribValue::setCallback(Callback callback) {
    _callback = std::move(callback);
    _useCallback = true;
    _enabled = true;
}

// GLProgramState -------------------------------------------------------------------

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    // Null only for an unregistered key. A registered key's program is built on first request and
    // is returned even when it failed to link.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState::~GLProgramState() {
    if (_glprogram) _glprogram->release();
}

bool GLProgramState::init(GLProgram* program) {
    // Retaining before releasing keeps the program alive when init is called again with the same
    // program.
    program->retain();
    if (_glprogram) _glprogram->release();
    _glprogram = program;
    _attributes.clear();
    _uniforms.clear();
    _uniformsByName.clear();
    // Uniforms are keyed by location. _uniformsByName maps each name to its location so look-ups
    // by name reach the same value.
    for (const auto& [name, attribute] : program->getVertexAttribs())
        _attributes.emplace(name, VertexAttribValue(program->getVertexAttrib(name)));
    for (const auto& [name, uniform] : program->getUniforms()) {
        _uniforms.emplace(uniform.location, UniformValue(program->getUniform(name), program));
        _uniformsByName[name] = uniform.location;
    }
    _valuesDirty = true;
    return true;
}

// This runs only while values are dirty. The mask gets bit index for each enabled attribute; for
// example, enabled attributes at indices 0 and 2 give 1 | 4 = 5.
void GLProgramState::refresh() {
    if (!_valuesDirty) return;
    for (const auto& [name, location] : _uniformsByName)
        _uniforms[location].setUniform(_glprogram->getUniform(name));
    _vertexAttribsFlags = 0;
    for (auto& [name, value] : _attributes) {
        value.setAttrib(_glprogram->getVertexAttrib(name));
        if (value.isEnabled()) _vertexAttribsFlags |= 1u << value.getAttrib()->index;
    }
    _valuesDirty = false;
}

void GLProgramState::apply(const Mat4& modelView) {
    // The program has to be current before any glUniform call, because those calls target the
    // program in use.
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    refresh();
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyMask) {
    refresh();
    // With no enabled attribute, GL's enabled attributes and pointers are left as they are.
    if (_vertexAttribsFlags == 0) return;
    // Passing false sends the pointers but leaves enabling the attributes to the caller.
    if (applyMask) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& [name, value] : _attributes)
        value.apply();
}

void GLProgramState::applyUniforms() {
    refresh();
    for (auto& [location, value] : _uniforms)
        value.apply();
}

UniformValue* GLProgramState::getUniformValue(const std::string& name) {
    refresh();
    const auto location = _uniformsByName.find(name);
    if (location == _uniformsByName.end()) return nullptr;
    const auto value = _uniforms.find(location->second);
    return value != _uniforms.end() ? &value->second : nullptr;
}

std::uint32_t GLProgramState::getVertexAttribsFlags() {
    refresh();
    return _vertexAttribsFlags;
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    // A name the program does not have is ignored without notice.
    if (UniformValue* value = getUniformValue(name)) value->setVec4(x, y, z, w);
}

void GLProgramState::setUniformCallback(const std::string& name, UniformValue::Callback callback) {
    if (UniformValue* value = getUniformValue(name)) value->setCallback(std::move(callback));
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            GLboolean normalized, GLsizei stride, const void* pointer) {
    // Refreshing first makes getAttrib below return the program's current attribute record. It
    // also means no pending refresh runs after this call to rebuild the mask.
    refresh();
    const auto found = _attributes.find(name);
    if (found == _attributes.end()) return;
    found->second.setPointer(size, type, normalized, stride, pointer);
    // The attribute's bit joins the mask at once, so the next applyAttributes enables it without
    // another refresh.
    _vertexAttribsFlags |= 1u << found->second.getAttrib()->index;
}

void GLProgramState::setVertexAttribCallback(const std::string& name, VertexAttribValue::Callback callback) {
    refresh();
    const auto found = _attributes.find(name);
    if (found == _attributes.end()) return;
    found->second.setCallback(std::move(callback));
    _vertexAttribsFlags |= 1u << found->second.getAttrib()->index;
}

}  // namespace engine
