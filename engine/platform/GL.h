// The one way engine code reaches OpenGL ES 2.0. The engine speaks GLES 2.0
// only, even where the driver offers more; extension entry points are looked up
// through GLExtensions.h, never called by name.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
