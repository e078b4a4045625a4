// Immediate drawing of points and lines keeps one shared program, the
// built-in "ShaderPosition_uColor". The game draws no primitives, so only the
// program's life is kept here: the Director's purge frees it together with
// the program cache.
#pragma once

namespace engine {

class GLProgram;

namespace DrawPrimitives {

// Takes the shared program from the program cache on first use.
void init();
// Releases the shared program; the next init takes it again.
void free();
// Null until init.
GLProgram* getProgram();

}  // namespace DrawPrimitives

}  // namespace engine
