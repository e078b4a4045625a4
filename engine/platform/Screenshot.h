// Writes what the current GL framebuffer holds to a PNG file. GLES leaves the
// back buffer undefined after a swap, so this runs before presenting.
#pragma once

#include <string>

namespace engine {

// Reads the width x height pixels at the framebuffer's origin and writes them
// top row first as 8-bit RGBA. False (with a logged reason) on failure.
bool writeFramebufferPNG(const std::string& path, int width, int height);

}  // namespace engine
