/*
 * A singleton that holds a ValueMap of build and GL facts beside typed fields. getInstance builds
 * it and runs init, which stores the fixed build entries. gatherGPUInfo needs a current GL
 * context; it queries strings, limits and extensions and writes each result to its field and to
 * the map. Extension checks are substring searches in the extension string kept from that call.
 */
#include "engine/base/Configuration.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/GL.h"

namespace engine {

namespace {

Configuration* sharedConfiguration = nullptr;

// glGetString gives null with no context or on error; that case becomes an empty string.
std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

int glInteger(GLenum name) {
    // Starts at 0, which is what comes back when the query raises an error and leaves the value
    // unwritten.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

Configuration* Configuration::getInstance() {
    if (!sharedConfiguration) {
        sharedConfiguration = new Configuration();
        sharedConfiguration->init();
    }
    return sharedConfiguration;
}

void Configuration::destroyInstance() {
    if (!sharedConfiguration) return;
    // The shared pointer is cleared before release, so any later getInstance builds a new
    // instance.
    Configuration* configuration = sharedConfiguration;
    sharedConfiguration = nullptr;
    configuration->release();
}

bool Configuration::init() {
    _valueDict["engine.version"] = Value(getEngineVersion());
    _valueDict["engine.compiled_with_profiler"] = Value(false);
    _valueDict["engine.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["engine.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo() {
    _valueDict["gl.vendor"] = Value(glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(glString(GL_VERSION));

    // The pointer is kept exactly as GL returns it; it may be null, and checkForGLExtension allows
    // for that.
    _glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
    // Multisampled render-to-texture is an Apple extension; asking for its
    // limit here would only raise GL_INVALID_ENUM.
    _maxSamplesAllowed = 0;
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    // The map records whether the driver lists ETC1, while supportsETC() answers false regardless.
    _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _valueDict["gl.supports_ETC1"] = Value(_supportsETC1);
    // S3TC and ATC images are decoded in software on this platform, even
    // where the driver lists the formats.
    _supportsS3TC = false;
    _valueDict["gl.supports_S3TC"] = Value(_supportsS3TC);
    _supportsATITC = false;
    _valueDict["gl.supports_ATITC"] = Value(_supportsATITC);
    _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    _valueDict["gl.supports_PVRTC"] = Value(_supportsPVRTC);
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(_supportsNPOT);
    _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    _valueDict["gl.supports_BGRA8888"] = Value(_supportsBGRA8888);
    _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    _valueDict["gl.supports_discard_framebuffer"] = Value(_supportsDiscardFramebuffer);
    _supportsShareableVAO = checkForGLExtension("vertex_array_object");
    _valueDict["gl.supports_vertex_array_object"] = Value(_supportsShareableVAO);
}

bool Configuration::checkForGLExtension(const char* searchName) const {
    // A substring match: the name counts if it appears anywhere in the list, so
    // "vertex_array_object" is true for any extension whose name contains it.
    return _glExtensions && std::strstr(_glExtensions, searchName) != nullptr;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    const auto found = _valueDict.find(key);
    return found != _valueDict.end() ? found->second : defaultValue;
}

Value Configuration::getInfo() const {
    return Value(_valueDict);
}

}  // namespace engine
