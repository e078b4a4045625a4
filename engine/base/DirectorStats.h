// The Director's statistics display: three grid labels in the lower left
// corner showing the frame rate and the time a frame takes, the draw calls
// and the vertices of the last frame. Texts change only when their numbers
// do (the frame rate at most ten times a second), so a steady frame
// allocates nothing.
#pragma once

#include <cstdint>

namespace engine {

class LabelAtlas;
class Renderer;
class Texture2D;

class DirectorStats {
public:
    DirectorStats() = default;
    ~DirectorStats();
    DirectorStats(const DirectorStats&) = delete;
    DirectorStats& operator=(const DirectorStats&) = delete;

    // The labels are made again before they are next drawn (a new GL view).
    void requestRebuild() { _needsRebuild = true; }
    // Gives the labels and their glyph texture up.
    void release();

    // Counts the frame's time, refreshes the texts and queues the labels.
    void updateAndDraw(Renderer* renderer, float deltaTime, float secondsPerFrame);
    // The draw calls and vertices of a finished frame, shown by the next.
    void recordDrawCounts(std::int64_t drawCalls, std::int64_t vertices) {
        _lastDrawCalls = drawCalls;
        _lastVertices = vertices;
    }

    // Smooths the time a frame took to draw, from 0 at start.
    float smoothFrameTime(float seconds) {
        _smoothedFrameTime = seconds * 0.1f + _smoothedFrameTime * 0.9f;
        return _smoothedFrameTime;
    }

    LabelAtlas* getFrameRateLabel() const { return _frameRateLabel; }
    LabelAtlas* getDrawCallsLabel() const { return _drawCallsLabel; }
    LabelAtlas* getVerticesLabel() const { return _verticesLabel; }

private:
    void rebuild();

    LabelAtlas* _frameRateLabel = nullptr;
    LabelAtlas* _drawCallsLabel = nullptr;
    LabelAtlas* _verticesLabel = nullptr;
    Texture2D* _texture = nullptr;
    bool _needsRebuild = true;
    float _accumulatedDt = 0;
    float _smoothedDelta = 0.016f;
    float _smoothedFrameTime = 0;
    std::int64_t _lastDrawCalls = 0;
    std::int64_t _lastVertices = 0;
    std::int64_t _shownDrawCalls = -1;
    std::int64_t _shownVertices = -1;
};

}  // namespace engine
