// The vertex-array-object and buffer-mapping entry points. Debian's GLES
// library does not export the OES functions, so they are looked up once
// through the extension loader. The texture atlas and the renderer share one
// answer: either every entry point is there and both extensions are listed,
// or drawing takes the plain path of client-side attribute set-up.
#pragma once

#include "engine/platform/GL.h"

namespace engine::GL {

struct VertexArrayFunctions {
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;
};

// The entry points, or null when drawing must take the plain path (no GL
// context yet, an extension missing, an entry point not found, or the path
// switched off). The look-up runs once, with the first current context.
const VertexArrayFunctions* vertexArrays();

// Off forces the plain path even where the extensions exist, for comparing
// the two paths. Objects made on one path must be drawn and freed on it, so
// switch only while no atlas or renderer holds vertex arrays.
void setVertexArraysEnabled(bool enabled);

}  // namespace engine::GL
