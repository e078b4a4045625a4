/*
 * Wraps one GL shader program. It compiles a vertex and a fragment source, each prefixed with
 * precision lines and the engine's built-in uniform declarations, binds the fixed attribute names
 * to fixed locations and links. It then records the active attributes and user uniforms by name.
 * The expected order is initWithByteArrays, link, updateUniforms, which createWithByteArrays
 * follows; updateUniforms finds the built-in uniforms and sets the flags that
 * setUniformsForBuiltins checks on each draw. Every uniform setter goes through
 * updateUniformLocation, which keeps the bytes last sent to each location and skips the GL call
 * when nothing changed.
 */
#include "engine/renderer/GLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

namespace {

// Put first in each shader: high precision for the vertex stage, medium for the fragment stage.
constexpr const char* kVertexPrecision = "precision highp float;\n precision highp int;\n";
constexpr const char* kFragmentPrecision = "precision mediump float;\n precision mediump int;\n";

// Declared ahead of every source, so shaders use these names without declaring them; a source that
// declares one of them again does not compile.
constexpr const char* kBuiltInDeclarations =
    "uniform mat4 ENG_PMatrix;\n"
    "uniform mat4 ENG_MVMatrix;\n"
    "uniform mat4 ENG_MVPMatrix;\n"
    "uniform mat3 ENG_NormalMatrix;\n"
    "uniform vec4 ENG_Time;\n"
    "uniform vec4 ENG_SinTime;\n"
    "uniform vec4 ENG_CosTime;\n"
    "uniform vec4 ENG_Random01;\n"
    "uniform sampler2D ENG_Texture0;\n"
    "uniform sampler2D ENG_Texture1;\n"
    "uniform sampler2D ENG_Texture2;\n"
    "uniform sampler2D ENG_Texture3;\n"
    "//CC INCLUDES END\n\n";

// Uniforms starting with this prefix are built-ins and stay out of the user table.
constexpr const char* kBuiltInPrefix = "ENG_";

struct FixedAttribute {
    const char* name;
    GLuint location;
};

// Bound before every link, so each program places these attributes at the same locations and
// vertex layouts can use the constants without asking the program.
constexpr FixedAttribute kFixedAttributes[] = {
    {GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION},
    {GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD1, GLProgram::VERTEX_ATTRIB_TEX_COORD1},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD2, GLProgram::VERTEX_ATTRIB_TEX_COORD2},
    {GLProgram::ATTRIBUTE_NAME_TEX_COORD3, GLProgram::VERTEX_ATTRIB_TEX_COORD3},
    {GLProgram::ATTRIBUTE_NAME_NORMAL, GLProgram::VERTEX_ATTRIB_NORMAL},
    {GLProgram::ATTRIBUTE_NAME_TEXTURE_SLOT, GLProgram::VERTEX_ATTRIB_TEXTURE_SLOT},
};

// The info log of a shader or program, for the failure's log line.
template <class GetParameter, class GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // GL reports 0 when there is no log.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, text.data());
    // The reported length counts the terminating null; resizing to the written count drops it.
    text.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return text;
}

}  // namespace

// Indexed by the UNIFORM_ constants: updateUniforms looks up entry i and stores it in
// _builtInUniforms[i]. ENG_AmbientColor is not among the prepended declarations, so it is found
// only in a shader that declares it itself.
const char* const GLProgram::kBuiltInUniformNames[UNIFORM_MAX] = {
    "ENG_AmbientColor", "ENG_PMatrix",  "ENG_MVMatrix", "ENG_MVPMatrix", "ENG_NormalMatrix",
    "ENG_Time",         "ENG_SinTime",  "ENG_CosTime",  "ENG_Random01",  "ENG_Texture0",
    "ENG_Texture1",     "ENG_Texture2", "ENG_Texture3",
};

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    // A compile or link failure gives back the one reference that new made, which destroys the
    // half-built program.
    if (!program->initWithByteArrays(vertexSource, fragmentSource) || !program->link()) {
        program->release();
        return nullptr;
    }
    // Built-in locations exist only after a successful link.
    program->updateUniforms();
    program->autorelease();
    return program;
}

GLProgram::GLProgram() : _director(Director::getInstance()) {}

GLProgram::~GLProgram() {
    if (_multiTextureVariant) _multiTextureVariant->release();
    // Shaders remain here only when link was never reached, since link deletes and zeroes them.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    if (_program) GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    _program = glCreateProgram();
    _vertShader = _fragShader = 0;
    // A null source leaves that stage out; a compile failure returns at once, before anything is
    // attached.
    if (vertexSource && !compileShader(_vertShader, GL_VERTEX_SHADER, vertexSource)) return false;
    if (fragmentSource && !compileShader(_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) return false;
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);
    // Values cached for an earlier program's locations do not hold for this one.
    _sentValues.clear();
    return true;
}

bool GLProgram::compileShader(GLuint& shader, GLenum type, const char* source) {
    // GL joins the three strings in order into one shader: precision, built-in declarations, then
    // the caller's source.
    const GLchar* sources[] = {type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
                               kBuiltInDeclarations, source};
    shader = glCreateShader(type);
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // On failure the shader stays in `shader`, and the destructor deletes it.
    if (status == GL_TRUE) return true;
    log("GLProgram: the %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        infoLog(shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    return false;
}

bool GLProgram::link() {
    // glBindAttribLocation takes effect only at link time, so the bindings come right before
    // glLinkProgram.
    for (const FixedAttribute& attribute : kFixedAttributes)
        glBindAttribLocation(_program, attribute.location, attribute.name);
    glLinkProgram(_program);
    GLint status = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    _linked = status == GL_TRUE;
    if (_linked) {
        parseVertexAttribs();
        parseUniforms();
    } else {
        log("GLProgram: the program does not link: %s",
            infoLog(_program, glGetProgramiv, glGetProgramInfoLog).c_str());
    }
    // The shaders go whether or not the link succeeded, since a linked program works without them;
    // zeroing keeps the destructor from deleting them again.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    return _linked;
}

void GLProgram::parseVertexAttribs() {
    _vertexAttribs.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    // The reported maximum counts the null; the extra byte and the minimum of 1 keep the buffer
    // from being empty when GL reports 0.
    std::vector<GLchar> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLsizei length = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                          &attribute.size, &attribute.type, name.data());
        attribute.name.assign(name.data(), static_cast<std::size_t>(length));
        // The location is asked back from GL, since the loop index is not a location.
        attribute.index = static_cast<GLuint>(glGetAttribLocation(_program, attribute.name.c_str()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    _userUniforms.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<GLchar> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                           &uniform.size, &uniform.type, name.data());
        uniform.name.assign(name.data(), static_cast<std::size_t>(length));
        // Built-ins are tracked in _builtInUniforms instead.
        if (uniform.name.starts_with(kBuiltInPrefix)) continue;
        // GL names an array by its first element ("u_palette[0]"); callers
        // know it by its base name.
        const std::size_t bracket = uniform.name.rfind('[');
        if (bracket != std::string::npos) uniform.name.resize(bracket);
        // The location of an array's base name is that of element 0.
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        _userUniforms[uniform.name] = uniform;
    }
}

void GLProgram::updateUniforms() {
    // Asking an unlinked program anything only raises GL errors, which the
    // next texture upload would take for its own.
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniforms[i] = _linked ? glGetUniformLocation(_program, kBuiltInUniformNames[i]) : -1;
    // Each flag tells whether the shader reads that uniform, so setUniformsForBuiltins computes
    // only what is used; an unlinked program has every flag off.
    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;
    if (!_linked) return;
    // use() comes first because glUniform writes to the bound program; then ENG_Texture0 to
    // ENG_Texture3 get units 0 to 3, so a texture bound to unit n reaches ENG_Texture n.
    use();
    for (int unit = 0; unit < 4; ++unit)
        setUniformLocationWith1i(_builtInUniforms[UNIFORM_SAMPLER0 + unit], unit);
}

void GLProgram::use() {
    GL::useProgram(_program);
}

// Fills an array sampler with consecutive units: a count of 3 sends {0, 1, 2}. A name GL cannot
// find, or a count of 0 or less, sends nothing.
void GLProgram::setSamplerUnits(const std::string& name, int count) {
    const GLint location = getUniformLocation(name);
    if (location < 0 || count <= 0) return;
    std::vector<GLint> units(static_cast<std::size_t>(count));
    for (int unit = 0; unit < count; ++unit)
        units[static_cast<std::size_t>(unit)] = unit;
    use();
    if (updateUniformLocation(location, units.data(), units.size() * sizeof(GLint)))
        glUniform1iv(location, count, units.data());
}

GLProgram* GLProgram::getMultiTextureVariant() {
    // The key is looked up once and then cleared, found or not: a missing or unlinked variant is
    // not asked for again, and every later call returns null.
    if (_multiTextureVariantKey) {
        GLProgram* variant = GLProgramCache::getInstance()->getGLProgram(_multiTextureVariantKey);
        _multiTextureVariantKey = nullptr;
        if (variant && variant->isLinked()) {
            // The destructor gives this retain back.
            variant->retain();
            _multiTextureVariant = variant;
        }
    }
    return _multiTextureVariant;
}

// The setters write to whichever program is bound, so this program must be in use when this is
// called.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    const Mat4& projection = _director->getMatrix(Director::MatrixStackType::PROJECTION);
    if (_flags.usesP) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    if (_flags.usesMV) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (_flags.usesMVP) {
        Mat4 modelViewProjection;
        Mat4::multiply(projection, modelView, &modelViewProjection);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m, 1);
    }
    if (_flags.usesNormal) {
        Mat4 normalMatrix = modelView;
        // Zeroing the translation (m[12] to m[14], column-major) leaves only the linear part,
        // whose inverse transpose keeps normals perpendicular under non-uniform scale.
        normalMatrix.m[12] = normalMatrix.m[13] = normalMatrix.m[14] = 0;
        normalMatrix.inverse();
        normalMatrix.transpose();
        // The upper-left 3 x 3 in column-major order: its columns are m[0..2], m[4..6] and
        // m[8..10].
        const GLfloat upperLeft[9] = {normalMatrix.m[0], normalMatrix.m[1], normalMatrix.m[2],
                                      normalMatrix.m[4], normalMatrix.m[5], normalMatrix.m[6],
                                      normalMatrix.m[8], normalMatrix.m[9], normalMatrix.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], upperLeft, 1);
    }
    if (_flags.usesTime) {
        // Seconds from the frame count: 120 frames at 1/60 s give t = 2, so ENG_Time is sent as
        // (0.2, 2, 4, 8).
        const float t = static_cast<float>(_director->getTotalFrames() * _director->getAnimationInterval());
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], t / 10, t, t * 2, t * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], t / 8, t / 4, t / 2, std::sin(t));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], t / 8, t / 4, t / 2, std::cos(t));
    }
    if (_flags.usesRandom) {
        constexpr float kScale = 1.0f / 2147483648.0f;
        const float r0 = static_cast<float>(std::rand()) * kScale;
        const float r1 = static_cast<float>(std::rand()) * kScale;
        const float r2 = static_cast<float>(std::rand()) * kScale;
        const float r3 = static_cast<float>(std::rand()) * kScale;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], r0, r1, r2, r3);
    }
}

void GLProgram::bindAttribLocation(const std::string& name, GLuint index) {
    // Takes effect only at the next link.
    glBindAttribLocation(_program, index, name.c_str());
}

GLint GLProgram::getUniformLocation(const std::string& name) const {
    // Asks GL each time rather than the parsed table, so it also finds built-ins and array
    // elements such as "u_palette[1]".
    return glGetUniformLocation(_program, name.c_str());
}

// Null for a name that is not an active uniform, and for any built-in.
Uniform* GLProgram::getUniform(const std::string& name) {
    const auto found = _userUniforms.find(name);
    return found != _userUniforms.end() ? &found->second : nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    const auto found = _vertexAttribs.find(name);
    return found != _vertexAttribs.end() ? &found->second : nullptr;
}

bool GLProgram::updateUniformLocation(GLint location, const void* data, std::size_t length) {
    // A location of -1, which the program lacks, is never sent.
    if (location < 0) return false;
    // operator[] makes an empty record on first use, so the first value sent to any location
    // always reaches GL.
    std::vector<unsigned char>& sent = _sentValues[location];
    // A shorter value sent before cannot equal this one; comparing would read
    // past it.
    if (sent.size() >= length && std::memcmp(sent.data(), data, length) == 0) return false;
    // The record only grows: after a 16-byte value, a 4-byte one overwrites the first 4 bytes and
    // the rest stays.
    if (sent.size() < length) sent.resize(length);
    std::memcpy(sent.data(), data, length);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat floats[] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat floats[] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat floats[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, GLsizei count) {
    // A count of 0 or less sends nothing.
    if (count > 0 && updateUniformLocation(location, floats, sizeof(GLfloat) * count))
        glUniform1fv(location, count, floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, GLsizei count) {
    if (count > 0 && updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * count))
        glUniform3fv(location, count, floats);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrices, GLsizei count) {
    if (count > 0 && updateUniformLocation(location, matrices, sizeof(GLfloat) * 9 * count))
        glUniformMatrix3fv(location, count, GL_FALSE, matrices);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count) {
    if (count > 0 && updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, count, GL_FALSE, matrices);
}

std::string GLProgram::getDescription() const {
    // The shader names read 0 once link has run.
    return StringUtils::format("<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                               reinterpret_cast<std::size_t>(this), _program, _vertShader, _fragShader);
}

}  // namespace engine
