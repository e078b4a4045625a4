// The edge is taken at sub-pixel precision from the coverage: a pixel of
// coverage a lies (0.5 - a) pixels outside the edge. Each pixel's distance
// is the smallest over the pixels within reach of the byte range (8 pixels)
// of the distance to that pixel plus that pixel's own edge distance, so anti-
// aliased edges give smooth fields. Glyphs are small: the bounded search
// costs far less than the upload that follows it.
#include "engine/renderer/internal/DistanceMap.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<unsigned char> makeDistanceMap(const unsigned char* coverage, int width, int height, int spread) {
    constexpr int kReach = 8;  // 16 per pixel from 128 spans 8 pixels either way
    const int outWidth = width + 2 * spread;
    const int outHeight = height + 2 * spread;
    std::vector<float> alpha(static_cast<std::size_t>(outWidth) * outHeight, 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<std::size_t>(y + spread) * outWidth + x + spread] =
                coverage[static_cast<std::size_t>(y) * width + x] / 255.0f;
        }
    }
    std::vector<unsigned char> out(alpha.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            const float a = alpha[static_cast<std::size_t>(y) * outWidth + x];
            const bool inside = a >= 0.5f;
            float best = kReach;
            if (a > 0.0f && a < 1.0f) best = std::abs(0.5f - a);
            for (int dy = -kReach; dy <= kReach; ++dy) {
                const int qy = y + dy;
                if (qy < 0 || qy >= outHeight) continue;
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    const int qx = x + dx;
                    if (qx < 0 || qx >= outWidth) continue;
                    const float q = alpha[static_cast<std::size_t>(qy) * outWidth + qx];
                    // A pixel across the edge from this one, with its own
                    // distance past the edge taken off.
                    if (inside ? q >= 0.5f : q < 0.5f) continue;
                    const float past = inside ? 0.5f - q : q - 0.5f;
                    best = std::min(best, std::sqrt(static_cast<float>(dx * dx + dy * dy)) - past);
                }
            }
            best = std::max(best, 0.0f);
            const float value = 128.0f + 16.0f * (inside ? best : -best);
            out[static_cast<std::size_t>(y) * outWidth + x] =
                static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
        }
    }
    return out;
}

}  // namespace engine
