/*
 * Holds the shared primitive program in one file-level pointer that owns a single reference: init
 * fetches and retains it once, free releases it, and getProgram reads it.
 */
#include "engine/renderer/DrawPrimitives.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"

namespace engine::DrawPrimitives {

namespace {

GLProgram* shader = nullptr;

}  // namespace

void init() {
    // A repeated init returns here, so the program is retained only once and one free balances it.
    if (shader) return;
    shader = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_U_COLOR);
    shader->retain();
}

void free() {
    if (shader) shader->release();
    shader = nullptr;
}

GLProgram* getProgram() {
    return shader;
}

}  // namespace engine::DrawPrimitives
