// The glyphs are embedded, so the display works before any resource path is
// set; the texture is uploaded in RGBA4444, enough for white text.
#include "engine/base/DirectorStats.h"

#include <cstdio>

#include "engine/2d/LabelAtlas.h"
#include "engine/base/Director.h"
#include "engine/base/internal/StatsGlyphImage.h"
#include "engine/math/Mat4.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {
namespace {

// Where the glyph texture waits in the texture cache between rebuilds.
constexpr const char* kTextureKey = "/engine_fps_images";

}  // namespace

DirectorStats::~DirectorStats() {
    release();
}

// Each pointer is nulled even when already null, so release can run any number of times. The
// rebuild flag makes the next updateAndDraw build new labels, and the -1 shown counts make it
// write both count texts.
void DirectorStats::release() {
    for (LabelAtlas** label : {&_frameRateLabel, &_drawCallsLabel, &_verticesLabel}) {
        if (*label) (*label)->release();
        *label = nullptr;
    }
    if (_texture) _texture->release();
    _texture = nullptr;
    _needsRebuild = true;
    _shownDrawCalls = _shownVertices = -1;
}

void DirectorStats::rebuild() {
    // The current texts carry over to the new labels. Before any labels exist, the zero
    // placeholders are shown until the first refresh.
    const std::string frameRate = _frameRateLabel ? _frameRateLabel->getString() : "00.0";
    const std::string drawCalls = _drawCallsLabel ? _drawCallsLabel->getString() : "000";
    const std::string vertices = _verticesLabel ? _verticesLabel->getString() : "00000";
    release();
    // release sets the flag again, so it is cleared only now. A failed load below then leaves no
    // labels, and none are tried again until requestRebuild or release.
    _needsRebuild = false;

    Director* director = Director::getInstance();
    TextureCache* cache = director->getTextureCache();
    // A texture left under the key by an earlier rebuild is dropped, so addImage uploads a fresh
    // one.
    cache->removeTextureForKey(kTextureKey);
    FileUtils::getInstance()->purgeCachedEntries();
    auto* image = new Image();
    // The default format is global: it is switched only around addImage and restored whether the
    // image loaded or not.
    const PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    if (image->initWithImageData(kStatsGlyphImage, static_cast<std::int64_t>(kStatsGlyphImageSize))) {
        _texture = cache->addImage(image, kTextureKey);
    }
    Texture2D::setDefaultAlphaPixelFormat(previous);
    image->release();
    if (!_texture) return;
    // This reference is held on top of the cache's and is given back by release.
    _texture->retain();

    const float scale = director->getContentScaleFactor();
    auto make = [&](const std::string& text) {
        LabelAtlas* label =
            LabelAtlas::create(text, _texture, kStatsGlyphWidth, kStatsGlyphHeight, kStatsFirstGlyph);
        // Kept until release: the labels are owned here and drawn by visiting them directly.
        label->retain();
        label->setIgnoreContentScaleFactor(true);
        label->setString(text);
        // The label ignores the content scale factor and is drawn at its inverse, half scale at
        // factor 2.
        label->setScale(1.0f / scale);
        return label;
    };
    _frameRateLabel = make(frameRate);
    _drawCallsLabel = make(drawCalls);
    _verticesLabel = make(vertices);
    // Row spacing is in whole points: 22 / 2 = 11 at factor 2, and 22 / 3 = 7.33 truncated to 7 at
    // factor 3. Rows stack upward from the visible origin, with the frame rate at the bottom.
    const float spacing = static_cast<float>(static_cast<int>(22 / scale));
    const Vec2 origin = director->getVisibleOrigin();
    _verticesLabel->setPosition(origin + Vec2(0, 2 * spacing));
    _drawCallsLabel->setPosition(origin + Vec2(0, spacing));
    _frameRateLabel->setPosition(origin);
}

void DirectorStats::updateAndDraw(Renderer* renderer, float deltaTime, float secondsPerFrame) {
    if (_needsRebuild) rebuild();
    // Time adds up even while no labels exist.
    _accumulatedDt += deltaTime;
    if (!_frameRateLabel || !_drawCallsLabel || !_verticesLabel) return;

    char text[32];
    // An exponential average that weights the new frame by a tenth. From 0.016, a 0.033 s frame
    // gives 0.0177, shown as 56.5.
    _smoothedDelta = deltaTime * 0.1f + _smoothedDelta * 0.9f;
    // The frame-rate text is rewritten once more than 0.1 s has gathered, and the count starts
    // again from zero.
    if (_accumulatedDt > 0.1f) {
        std::snprintf(text, sizeof text, "%.1f / %.3f", 1.0 / _smoothedDelta,
                      static_cast<double>(secondsPerFrame));
        _frameRateLabel->setString(text);
        _accumulatedDt = 0;
    }
    const std::int64_t drawCalls = _lastDrawCalls;
    // After a release the shown count is -1, so rebuilt labels get their text on their first
    // frame.
    if (drawCalls != _shownDrawCalls) {
        std::snprintf(text, sizeof text, "GL calls:%6lu", static_cast<unsigned long>(drawCalls));
        _drawCallsLabel->setString(text);
        _shownDrawCalls = drawCalls;
    }
    const std::int64_t vertices = _lastVertices;
    if (vertices != _shownVertices) {
        std::snprintf(text, sizeof text, "GL verts:%6lu", static_cast<unsigned long>(vertices));
        _verticesLabel->setString(text);
        _shownVertices = vertices;
    }
    // Queued with the identity transform, so the positions set in rebuild hold whatever the
    // running scene's transforms are.
    _verticesLabel->visit(renderer, Mat4::IDENTITY, 0);
    _drawCallsLabel->visit(renderer, Mat4::IDENTITY, 0);
    _frameRateLabel->visit(renderer, Mat4::IDENTITY, 0);
}

}  // namespace engine
