// The engine's store of build facts and GPU capabilities: a string-keyed map
// of Values plus typed fields that the renderer, the texture and image code
// and the shader builder ask (how large may a texture be, is there a
// vertex-array-object extension). The GPU values exist once a GL view has been
// installed and the Director has run gatherGPUInfo.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    bool init();
    // Reads the current GL context's strings, limits and extensions.
    void gatherGPUInfo();

    // The stored value, or `defaultValue` when the key is absent.
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    // All values as one map Value.
    Value getInfo() const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    // Never probed on this platform: 0.
    int getMaxModelviewStackDepth() const { return _maxModelviewStackDepth; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    int getMaxSamplesAllowed() const { return _maxSamplesAllowed; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // This platform decodes ETC1 in software whatever the GPU offers.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    int getMaxDirectionalLightNum() const { return _maxDirLightInShader; }
    int getMaxPointLightNum() const { return _maxPointLightInShader; }
    int getMaxSpotLightNum() const { return _maxSpotLightInShader; }

private:
    Configuration() = default;
    bool checkForGLExtension(const char* searchName) const;

    int _maxTextureSize = 0;
    int _maxModelviewStackDepth = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    const char* _glExtensions = nullptr;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    ValueMap _valueDict;
};

}  // namespace engine
