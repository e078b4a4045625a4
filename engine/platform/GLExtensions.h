// Checked access to GL extensions. A driver may hand out a non-null stub for a
// function name it does not implement, so an entry point is returned only when
// the current context's extension string lists its extension by exact name.
#pragma once

namespace engine {

// True when the current context's GL_EXTENSIONS lists `extension` as a whole
// word. False when no context is current.
bool hasGLExtension(const char* extension);

// The entry point `function` of `extension`, or null when the extension is not
// listed or the function cannot be found.
void* getGLExtensionFunction(const char* extension, const char* function);

}  // namespace engine
