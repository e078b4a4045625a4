// One linked pair of GLSL ES shaders.
//
// Every shader gets a precision line and the declarations of the engine's
// built-in uniforms ("ENG_MVPMatrix", "ENG_Texture0" and the rest) in front of
// its own source, and every program binds the fixed attribute locations
// ("a_position" 0, "a_color" 1, "a_texCoord" 2, ...) before linking, so
// vertex data lays out the same for every program. After linking the program
// knows its active attributes, its own uniforms (those not starting with
// "ENG_") and which built-ins it uses, and it keeps the last value sent to
// each uniform location so that only changed values reach GL.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/GL.h"

namespace engine {

class Director;
class Mat4;

struct Uniform {
    GLint location = -1;
    GLint size = 0;  // array length
    GLenum type = 0;
    std::string name;
};

struct VertexAttrib {
    GLuint index = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

class GLProgram : public Ref {
public:
    // Built-in uniforms, indexing the program's located built-ins.
    enum BuiltInUniform {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Fixed attribute locations, bound before every link.
    enum VertexAttribLocation : GLuint {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        // Which of a batch's textures the vertex's quad samples.
        VERTEX_ATTRIB_TEXTURE_SLOT,
        VERTEX_ATTRIB_MAX,
    };

    // Attribute flag bits (bit i = location i) for GL::enableVertexAttribs.
    static constexpr std::uint32_t VERTEX_ATTRIB_FLAG_POSITION = 1u << VERTEX_ATTRIB_POSITION;
    static constexpr std::uint32_t VERTEX_ATTRIB_FLAG_COLOR = 1u << VERTEX_ATTRIB_COLOR;
    static constexpr std::uint32_t VERTEX_ATTRIB_FLAG_TEX_COORD = 1u << VERTEX_ATTRIB_TEX_COORD;
    static constexpr std::uint32_t VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD;
    static constexpr std::uint32_t VERTEX_ATTRIB_FLAG_TEXTURE_SLOT = 1u << VERTEX_ATTRIB_TEXTURE_SLOT;

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
    static constexpr const char* ATTRIBUTE_NAME_NORMAL = "a_normal";
    static constexpr const char* ATTRIBUTE_NAME_TEXTURE_SLOT = "a_textureSlot";

    // The names of the built-in uniforms, by BuiltInUniform index.
    static const char* const kBuiltInUniformNames[UNIFORM_MAX];

    // A program from the two sources, compiled, linked and with its
    // built-ins located (autoreleased); null when a shader does not compile
    // or the program does not link (the GL log is logged).
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    GLProgram();
    ~GLProgram() override;

    // Makes the program object and compiles and attaches the given shaders.
    // False when a shader does not compile; its log is logged.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Binds the fixed attribute locations, links and lists the active
    // attributes and the own uniforms; the shaders are deleted afterwards.
    // False when the link fails; the GL log is logged.
    bool link();
    // Locates the built-in uniforms and points the samplers at units 0 to 3;
    // a program that did not link uses none.
    void updateUniforms();
    void use();
    bool isLinked() const { return _linked; }
    // Points the sampler array `name` at texture units 0 to count - 1.
    void setSamplerUnits(const std::string& name, int count);
    // Sends the built-ins the program uses, for this model-view matrix and
    // the Director's projection, frame count and animation interval.
    void setUniformsForBuiltins(const Mat4& modelView);

    void bindAttribLocation(const std::string& name, GLuint index);
    GLint getUniformLocation(const std::string& name) const;
    GLint getBuiltInUniformLocation(BuiltInUniform uniform) const { return _builtInUniforms[uniform]; }
    // Null when the program has no such own uniform or active attribute.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    // Remembers `data` as the value of `location` and tells whether it
    // differs from the value sent last (false for location -1).
    bool updateUniformLocation(GLint location, const void* data, std::size_t length);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, GLsizei count);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, GLsizei count);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrices, GLsizei count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count);

    GLuint getProgram() const { return _program; }

    // The built-in program (GLProgramCache.h) that draws what this one draws,
    // from a batch of textures picked by each vertex's texture slot; null
    // when there is none or it does not link. Compiled on first use.
    GLProgram* getMultiTextureVariant();
    void setMultiTextureVariantKey(const char* key) { _multiTextureVariantKey = key; }
    virtual std::string getDescription() const;

private:
    bool compileShader(GLuint& shader, GLenum type, const char* source);
    void parseVertexAttribs();
    void parseUniforms();

    GLuint _program = 0;
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    bool _linked = false;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    struct Flags {
        bool usesTime : 1 = false;
        bool usesNormal : 1 = false;
        bool usesMVP : 1 = false;
        bool usesMV : 1 = false;
        bool usesP : 1 = false;
        bool usesRandom : 1 = false;
    } _flags;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
    // The bytes last sent to each uniform location.
    std::unordered_map<GLint, std::vector<unsigned char>> _sentValues;
    Director* _director = nullptr;
    const char* _multiTextureVariantKey = nullptr;  // until first looked up
    GLProgram* _multiTextureVariant = nullptr;      // retained
};

}  // namespace engine
